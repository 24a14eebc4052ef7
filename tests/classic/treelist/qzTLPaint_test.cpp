// Painting of the tree list, checked at named pixels of the raster device:
// tree lines, expand buttons, grid lines, selection and focus colours, the
// indicator glyph, the header sort mark, footers and previews; and the
// drawing routines on their own.
#include <cstdlib>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

namespace {

COLORREF Rgb(TColor c) { return ColorToRGB(c); }

// A tree list whose focused row shows the arrow glyph and whose rows carry a
// preview text.
class TPaintedTreeList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  int GetIndicatorKind(const TqzTreeListNode* Node, bool) override { return Node->GetFocused() ? 1 : 0; }
  void GetPreviewText(const TqzTreeListNode* Node, String& Text) override {
    Text = Node->GetCount() == 0 ? "vorschau" : "";
  }
  bool IsLevelFooter(int Level) override { return Level == 0; }
  bool IsExistRowFooterCell(const TqzTreeListNode*, int Column, int) override { return Column == 1; }
  void GetFooterCellText(const TqzTreeListNode*, int, int, String& Text) override { Text = "Summe"; }
  bool IsFilterPanelVisible() override { return FilterShown; }
  bool HasFilterCriteria() override { return Filtered; }
  void GetFilterText(String& Text) override { Text = "Sätze > 10"; }
  bool NewItemRowHasValues() override { return NewItemValues; }
  void DrawCellByEditor(HDC DC, const TRect& Rect, int Column, TqzTreeListCellViewData& Cell) override {
    if (!Cell.Node) NoValuesSeen.push_back(Cell.NoValues);
    TCustomqzTreeListControl::DrawCellByEditor(DC, Rect, Column, Cell);
  }
  bool FilterShown = false, Filtered = false, NewItemValues = true;
  std::vector<bool> NoValuesSeen;
};

class Paint : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TPaintedTreeList(form);
    tl->SetBounds(0, 0, 320, 240);
    tl->SetParent(form);
    c0 = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    c0->SetCaption("Name");
    c0->SetWidth(150);
    c1 = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    c1->SetCaption("Wert");
    c1->SetWidth(150);
    a = tl->Add();
    a->SetString(0, "a");
    a1 = a->AddChild();
    a1->SetString(0, "a1");
    a2 = a->AddChild();
    a2->SetString(0, "a2");
    b = tl->Add();
    b->SetString(0, "b");
    b->SetString(1, "zwei");
    c = tl->Add();
    c->SetString(0, "c");
    c->AddChild()->SetString(0, "c1");
    a->SetExpanded(true);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }

  // Paints the client area into a fresh bitmap and answers its DC.
  HDC Render() {
    bmp = std::make_unique<TBitmap>(tl->ClientWidth(), tl->ClientHeight());
    HDC dc = bmp->Canvas()->Handle();
    TCanvasPaintScope scope(*tl->Canvas(), dc);
    tl->Paint();
    return dc;
  }
  COLORREF Px(int x, int y) { return GetPixel(bmp->Canvas()->Handle(), x, y); }
  TTreeListViewInfo Layout() {
    TTreeListViewInfo vi;
    tl->CalcViewInfo(vi);
    return vi;
  }
  // Top of the row of Node.
  int RowTop(const TTreeListViewInfo& vi, const TqzTreeListNode* Node) {
    int y = vi.Rows.Top;
    for (const TTreeListRowInfo& r : vi.RowInfos) {
      if (r.Node == Node) return y;
      y += r.RowHeight;
    }
    return -1;
  }
  int RowHeight(const TTreeListViewInfo& vi, const TqzTreeListNode* Node) {
    for (const TTreeListRowInfo& r : vi.RowInfos)
      if (r.Node == Node) return r.RowHeight;
    return -1;
  }
  void Save(const char* name) {
    if (const char* dir = std::getenv("KORVADA_PAINT_DUMP")) bmp->SaveToFile(String(dir) + "/" + name + ".bmp");
  }

  TForm* form = nullptr;
  TPaintedTreeList* tl = nullptr;
  TqzTreeListColumn *c0 = nullptr, *c1 = nullptr;
  TqzTreeListNode *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *c = nullptr;
  std::unique_ptr<TBitmap> bmp;
};

// The column of the vertical tree line of level-0 nodes and the slot left
// of a node.
int LineX(TCustomqzTreeList* tl, const TTreeListViewInfo& vi, int Level) {
  return vi.Rows.Left + Level * tl->LevelIndent() + tl->LevelIndent() / 2 - 1;
}

TEST_F(Paint, TreeLinesAreDottedInStepWithTheRowsOrSolid) {
  const TTreeListViewInfo vi = Layout();
  const int x = LineX(tl, vi, 0);
  const int top = RowTop(vi, b), h = RowHeight(vi, b);
  const COLORREF line = Rgb(tl->TreeLineColor()), back = Rgb(tl->Color());
  Render();
  Save("dotted");
  // b sits between a and c: its line crosses the whole row, every other pixel.
  for (int y = top; y < top + h; ++y) {
    SCOPED_TRACE(y);
    const bool on = ((x + y + vi.Rows.Left + vi.Rows.Top) & 1) == 0;
    EXPECT_EQ(Px(x, y), on ? line : back);
  }
  // The horizontal stub runs to the slot's end at the row's middle, in the same phase.
  const int m = top + h / 2;
  EXPECT_EQ(Px(x + 2, m), ((x + 2 + m + vi.Rows.Left + vi.Rows.Top) & 1) == 0 ? line : back);
  EXPECT_EQ(Px(x + 1, m), ((x + 1 + m + vi.Rows.Left + vi.Rows.Top) & 1) == 0 ? line : back);

  tl->SetTreeLineStyle(tlSolid);
  Render();
  for (int y = top; y < top + h; ++y) EXPECT_EQ(Px(x, y), line) << y;
  for (int sx = x; sx < vi.Rows.Left + tl->LevelIndent() - 1; ++sx) EXPECT_EQ(Px(sx, m), line) << sx;

  tl->SetShowLines(false);
  Render();
  for (int y = top; y < top + h; ++y) EXPECT_EQ(Px(x, y), back) << y;
}

TEST_F(Paint, ExpandButtonsShowMinusWhenExpandedAndPlusWhenCollapsed) {
  tl->SetTreeLineStyle(tlSolid);
  const TTreeListViewInfo vi = Layout();
  Render();
  Save("buttons");
  struct Case {
    TqzTreeListNode* node;
    bool plus;
  } cases[] = {{a, false}, {c, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.node->GetString(0));
    const int m = RowTop(vi, k.node) + RowHeight(vi, k.node) / 2;
    const int x0 = vi.Rows.Left + (tl->LevelIndent() - 9) / 2, y0 = m - 4;
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(Px(x0 + i, y0), Rgb(clGrayText)) << "top frame " << i;
      EXPECT_EQ(Px(x0, y0 + i), Rgb(clGrayText)) << "left frame " << i;
    }
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(Px(x0 + i, m), Rgb(clWindowText)) << "bar " << i;
    EXPECT_EQ(Px(x0 + 4, m - 2), k.plus ? Rgb(clWindowText) : Rgb(tl->Color()));
    EXPECT_EQ(Px(x0 + 4, m + 2), k.plus ? Rgb(clWindowText) : Rgb(tl->Color()));
    // The line stops above and below the box and leaves its inside free.
    EXPECT_EQ(Px(x0 + 4, y0 + 1), Rgb(tl->Color()));
  }
  tl->SetShowButtons(false);
  Render();
  const int m = RowTop(vi, c) + RowHeight(vi, c) / 2;
  EXPECT_EQ(Px(vi.Rows.Left + (tl->LevelIndent() - 9) / 2, m - 4), Rgb(tl->Color()));
}

TEST_F(Paint, GridLinesRunUnderRowsAndBetweenCellsInTheGridColour) {
  tl->SetShowGrid(true);
  const TTreeListViewInfo vi = Layout();
  ASSERT_GE(vi.HeaderCount(), 2);
  const int top = RowTop(vi, b), h = RowHeight(vi, b);
  const int between = vi.Headers[0].HeaderRect.Right - 1;
  struct Case {
    TColor set;
    TColor drawn;
  } cases[] = {{clNone, clBtnShadow}, {clRed, clRed}};
  for (const Case& k : cases) {
    tl->SetGridLineColor(k.set);
    Render();
    Save("grid");
    EXPECT_EQ(Px(vi.Rows.Left + 200, top + h - 1), Rgb(k.drawn)) << "under the row";
    EXPECT_EQ(Px(between, top + 3), Rgb(k.drawn)) << "between the cells";
    EXPECT_EQ(Px(vi.DataRight, top + 3), Rgb(k.drawn)) << "closing the data";
    EXPECT_NE(Px(vi.Rows.Left + 200, top + h - 2), Rgb(k.drawn)) << "inside the row";
  }
  tl->SetShowGrid(false);
  Render();
  EXPECT_EQ(Px(between, top + 3), Rgb(tl->Color()));
}

TEST_F(Paint, SelectionAndFocusColoursFollowTheFocus) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(0, 300, 100, 24);
  b->SetFocused(true);
  const TTreeListViewInfo vi = Layout();
  const int top = RowTop(vi, b), h = RowHeight(vi, b);
  const TRect& second = vi.Headers[1].HeaderRect;
  const TPoint inCell(second.Right - 6, top + h / 2);
  struct Case {
    const char* what;
    bool focused;
    bool hideSelection;
    TColor cell;
  } cases[] = {
      {"focused: highlight", true, true, clHighlight},
      {"elsewhere, selection kept: the hide-selection colour", false, false, clBtnFace},
      {"elsewhere, selection hidden: the window colour", false, true, clWindow},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    tl->SetHideSelection(k.hideSelection);
    if (k.focused) tl->SetFocus(); else other->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(tl->Focused(), k.focused);
    Render();
    EXPECT_EQ(Px(inCell.X, inCell.Y), Rgb(k.cell));
    EXPECT_EQ(Px(inCell.X, RowTop(vi, c) + 3), Rgb(clWindow)) << "another row";
  }

  // With the focus the row carries a dotted focus rectangle (DrawFocusRect
  // inverts every other pixel of its edge); without it and with the default
  // HideFocusRect none.
  tl->SetFocus();
  Application->ProcessMessages();
  Render();
  Save("focus");
  int imagesLeft = 0, textLeft = 0;
  tl->GetTreeIndents(b, imagesLeft, textLeft);
  const int left = vi.Rows.Left + textLeft;
  int inverted = 0;
  for (int x = left; x < left + 20; ++x) inverted += Px(x, top) != Rgb(clHighlight);
  EXPECT_EQ(inverted, 10) << "every other pixel of the top edge";
  other->SetFocus();
  Application->ProcessMessages();
  tl->SetHideSelection(false);
  Render();
  for (int x = left; x < left + 20; ++x) EXPECT_EQ(Px(x, top), Rgb(clBtnFace)) << x;
  tl->SetHideFocusRect(false);
  Render();
  for (int x = left; x < left + 20; ++x) EXPECT_NE(Px(x, top), Rgb(clBtnFace)) << "inverted frame " << x;
}

TEST_F(Paint, TheIndicatorShowsTheArrowBesideTheFocusedRowOnly) {
  tl->SetShowIndicator(true);
  b->SetFocused(true);
  const TTreeListViewInfo vi = Layout();
  ASSERT_EQ(vi.Indicator.Left, 0);
  Render();
  Save("indicator");
  auto arrowPixel = [&](TqzTreeListNode* n) {
    const int top = RowTop(vi, n), h = RowHeight(vi, n);
    const int x0 = (vi.Indicator.Left + vi.Indicator.Right - 8) / 2, y0 = (2 * top + h - 11) / 2;
    return Px(x0 + 2, y0 + 5);
  };
  EXPECT_EQ(arrowPixel(b), RGB(0, 0, 0));
  EXPECT_EQ(arrowPixel(c), Rgb(tl->HeaderColor()));
  // The cell is a raised header button: white at its top left.
  EXPECT_EQ(Px(0, RowTop(vi, c)), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(3, RowTop(vi, c) + 3), Rgb(tl->HeaderColor()));

  tl->SetShowIndicator(false);
  const TTreeListViewInfo without = Layout();
  EXPECT_EQ(without.Rows.Left, 0);
  Render();
  EXPECT_EQ(Px(3, RowTop(without, c) + 3), Rgb(tl->Color())) << "no indicator cell";
}

TEST_F(Paint, TheHeaderShowsItsSortMark) {
  const TTreeListViewInfo vi0 = Layout();
  const TRect hr = vi0.Headers[1].HeaderRect;
  // The standard frame takes 1 at the left and top and 2 at the right and
  // bottom; the content 1 more on each side and 1 more at the bottom.
  const TRect content(hr.Left + 2, hr.Top + 2, hr.Right - 3, hr.Bottom - 4);
  const int cx = (content.Right - 16 + content.Right) / 2, cy = (content.Top + content.Bottom) / 2;
  const int L = cx - 4, T = cy - 3;
  Render();
  EXPECT_EQ(Px(L + 3, T), Rgb(tl->HeaderColor())) << "unsorted: no mark";
  c1->SetSorted(csDown);
  Render();
  Save("sorted");
  EXPECT_EQ(Px(L + 3, T), Rgb(clBtnShadow)) << "top edge of the downward mark";
  EXPECT_EQ(Px(L + 7, T + 1), Rgb(clBtnHighlight)) << "lit right edge";
  c1->SetSorted(csUp);
  Render();
  EXPECT_EQ(Px(L + 1, T + 7 - 1), Rgb(clBtnHighlight)) << "lit base of the upward mark";
  EXPECT_EQ(Px(L + 2, T + 2), Rgb(clBtnShadow)) << "shadowed left edge";
}

TEST_F(Paint, FooterCellsAreFramedWhereTheyExist) {
  tl->SetShowFooter(true);
  bool exists = false;
  tl->SetOnIsExistFooterCell(TTLIsExistFooterCellEvent::Function(
      [&](TObject*, TqzTreeListColumn* col, bool& exist) { exist = exists && col == c0; }, this));
  const TTreeListViewInfo vi = Layout();
  ASSERT_FALSE(vi.Footer.IsEmpty());
  auto shadowsInFooter = [&] {
    int n = 0;
    for (int x = vi.Rows.Left; x < vi.Headers[0].HeaderRect.Right; ++x)
      n += Px(x, vi.Footer.Top + 4) == Rgb(clBtnShadow);
    return n;
  };
  Render();
  EXPECT_EQ(Px(vi.Footer.Left, vi.Footer.Top), Rgb(clWindowFrame)) << "the footer's frame";
  EXPECT_EQ(shadowsInFooter(), 0);
  exists = true;
  Render();
  Save("footer");
  EXPECT_GT(shadowsInFooter(), 100) << "the sunken top edge of the cell";
}

TEST_F(Paint, PreviewsShowInThePreviewFontsColourUnlessSelected) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoPreview});
  tl->SetPreviewLines(1);
  tl->SetShowGrid(true);
  const TTreeListViewInfo vi = Layout();
  const int top = RowTop(vi, b), h = RowHeight(vi, b);
  ASSERT_GT(h, tl->DefaultRowHeight());
  auto count = [&](COLORREF colour) {
    int n = 0;
    for (int y = top + tl->DefaultRowHeight(); y < top + h; ++y)
      for (int x = vi.Rows.Left; x < vi.Rows.Right; ++x) n += Px(x, y) == colour;
    return n;
  };
  Render();
  Save("preview");
  EXPECT_GT(count(Rgb(clBlue)), 10) << "the preview text";
  b->SetFocused(true);
  tl->SetFocus();
  Application->ProcessMessages();
  Render();
  EXPECT_EQ(count(Rgb(clBlue)), 0);
  EXPECT_GT(count(Rgb(clHighlightText)), 10) << "the highlight text colour on the selected row";
}

TEST_F(Paint, ACustomDrawHandlerThatRaisesLeavesNothingBehind) {
  c1->SetColor(clYellow);
  tl->SetOnCustomDrawCell(TqzTLCustomDrawCell::Function(
      [](TObject*, TCanvas*, const TRect&, TqzTreeListNode*, TqzTreeListColumn*, bool, bool, bool, bool, bool,
         HBRUSH&, String&, TColor&, TFont*, TAlignment&, bool&) { throw Exception("Zeichenfehler"); },
      this));
  EXPECT_THROW(Render(), Exception);
  EXPECT_EQ(tl->HeaderCellBrush(1), nullptr) << "the per-header brushes are gone";
  EXPECT_EQ(tl->HideDragFeedbackLock(), 0);
  TRect box;
  GetClipBox(bmp->Canvas()->Handle(), &box);
  EXPECT_EQ(box, TRect(0, 0, tl->ClientWidth(), tl->ClientHeight())) << "the clip is given back";
  tl->SetOnCustomDrawCell(nullptr);
  const TTreeListViewInfo vi = Layout();
  Render();
  EXPECT_EQ(Px(vi.Headers[1].HeaderRect.Right - 6, RowTop(vi, c) + 3), Rgb(clYellow));
}

TEST_F(Paint, ACustomDrawHandlerThatIsDoneSuppressesTheCell) {
  tl->SetOnCustomDrawCell(TqzTLCustomDrawCell::Function(
      [this](TObject*, TCanvas*, const TRect&, TqzTreeListNode* n, TqzTreeListColumn* col, bool, bool, bool, bool,
             bool, HBRUSH&, String&, TColor& color, TFont*, TAlignment&, bool& done) {
        if (col == c1) color = clLime;
        done = n == b && col == c1;
      },
      this));
  const TTreeListViewInfo vi = Layout();
  bmp = std::make_unique<TBitmap>(tl->ClientWidth(), tl->ClientHeight());
  HDC dc = bmp->Canvas()->Handle();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, TRect(0, 0, tl->ClientWidth(), tl->ClientHeight()), red);
  DeleteObject(red);
  {
    TCanvasPaintScope scope(*tl->Canvas(), dc);
    tl->Paint();
  }
  const int x = vi.Headers[1].HeaderRect.Right - 6;
  EXPECT_EQ(Px(x, RowTop(vi, b) + 3), RGB(255, 0, 0)) << "nothing drawn for the done cell";
  EXPECT_EQ(Px(x, RowTop(vi, c) + 3), Rgb(clLime)) << "a changed colour fills the cell";
}

TEST_F(Paint, OutlookRowsWithChildrenStartOnePixelLowerWithoutGrid) {
  tl->SetPaintStyle(psOutlook);
  const TTreeListViewInfo vi = Layout();
  const int top = RowTop(vi, c);
  Render();
  Save("outlook");
  const int x = vi.Headers[1].HeaderRect.Left + 20;
  EXPECT_EQ(Px(x, top), Rgb(tl->Color())) << "the background-coloured separator";
  EXPECT_EQ(Px(x, top + 1), Rgb(tl->GroupNodeColor())) << "the group colour below it";
  EXPECT_EQ(Px(x, RowTop(vi, b) + 2), Rgb(tl->Color())) << "a row without children";
}

TEST_F(Paint, InvertSelectHighlightsTheFocusedRowButTheFocusedCell) {
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
  b->SetFocused(true);
  tl->SetFocusedColumn(0);
  tl->SetFocus();
  Application->ProcessMessages();
  struct Case {
    bool invert;
    COLORREF first, second;
  } cases[] = {{false, Rgb(clHighlight), Rgb(clWindow)}, {true, Rgb(clWindow), Rgb(clHighlight)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.invert ? "invert select" : "single select");
    tl->SetOptionsEx(k.invert ? tl->OptionsEx() + TqzTreeListOptionsEx{aoInvertSelect}
                              : tl->OptionsEx() - TqzTreeListOptionsEx{aoInvertSelect});
    const TTreeListViewInfo vi = Layout();
    const int top = RowTop(vi, b), y = top + RowHeight(vi, b) / 2;
    Render();
    Save("invert");
    EXPECT_EQ(Px(vi.Headers[0].HeaderRect.Right - 6, y), k.first);
    EXPECT_EQ(Px(vi.Headers[1].HeaderRect.Right - 6, y), k.second);
    // The focus rectangle: every other pixel of its edge inverted. Single
    // select frames the focused cell, invert select the whole row.
    int imagesLeft = 0, textLeft = 0;
    tl->GetTreeIndents(b, imagesLeft, textLeft);
    int inCell = 0, inRow = 0;
    for (int x = vi.Rows.Left + textLeft + 4; x < vi.Rows.Left + textLeft + 24; ++x)
      inCell += Px(x, top) != k.first;
    for (int x = vi.Headers[1].HeaderRect.Left + 4; x < vi.Headers[1].HeaderRect.Left + 24; ++x)
      inRow += Px(x, top) != k.second;
    EXPECT_EQ(inCell, 10);
    EXPECT_EQ(inRow, k.invert ? 10 : 0);
  }
}

TEST_F(Paint, TheIncrementalSearchHighlightsTheTypedPrefix) {
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoInvertSelect});
  b->SetFocused(true);
  tl->SetFocusedColumn(1);
  tl->SetFocus();
  Application->ProcessMessages();
  const TTreeListViewInfo vi = Layout();
  const TRect cell(vi.Headers[1].HeaderRect.Left, RowTop(vi, b), vi.Headers[1].HeaderRect.Right, RowTop(vi, b) + 16);
  auto count = [&](COLORREF colour, int from, int to) {
    int n = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
      for (int x = from; x < to; ++x) n += Px(x, y) == colour;
    return n;
  };
  Render();
  const int inkBefore = count(RGB(0, 0, 0), cell.Left + 2, cell.Left + 40);
  struct Case {
    TColor colour, text;
    COLORREF back, ink;
  } cases[] = {{clNone, clNone, RGB(0, 0, 0), RGB(255, 255, 255)}, {clYellow, clRed, RGB(255, 255, 0), RGB(255, 0, 0)}};
  for (const Case& k : cases) {
    tl->SetAutoSearchColor(k.colour);
    tl->SetAutoSearchTextColor(k.text);
    tl->EndSearch();
    ASSERT_TRUE(tl->StartSearch(1, "zw"));
    ASSERT_EQ(tl->FocusedNode(), b);
    Render();
    Save("search");
    EXPECT_GT(count(k.back, cell.Left + 2, cell.Left + 20), 20) << "the prefix's background";
    EXPECT_GT(count(k.ink, cell.Left + 2, cell.Left + 20), 5) << "the prefix's text";
    EXPECT_EQ(count(k.back, cell.Left + 40, cell.Right - 4), 0) << "the rest is not highlighted";
  }
  tl->EndSearch();
  tl->StartSearch(1, "");
  Render();
  EXPECT_EQ(count(RGB(0, 0, 0), cell.Left + 2, cell.Left + 40), inkBefore) << "an empty search highlights nothing";
  int inverted = 0;
  for (int x = cell.Left + 40; x < cell.Left + 60; ++x) inverted += Px(x, cell.Top) != Rgb(clWindow);
  EXPECT_EQ(inverted, 10) << "but the cell keeps its focus rectangle";
  tl->EndSearch();
}

TEST_F(Paint, AColumnWithItsOwnFontKeepsItsColourUnlessSelected) {
  TFont font;
  font.Assign(tl->Font());
  font.SetColor(clRed);
  c1->SetFont(&font);
  b->SetFocused(true);
  tl->SetFocus();
  Application->ProcessMessages();
  const TTreeListViewInfo vi = Layout();
  auto count = [&](TqzTreeListNode* n, COLORREF colour) {
    int k = 0;
    for (int y = RowTop(vi, n); y < RowTop(vi, n) + RowHeight(vi, n); ++y)
      for (int x = vi.Headers[1].HeaderRect.Left; x < vi.Headers[1].HeaderRect.Right; ++x) k += Px(x, y) == colour;
    return k;
  };
  c->SetString(1, "drei");
  Render();
  EXPECT_GT(count(c, RGB(255, 0, 0)), 5) << "unselected: the column's colour";
  EXPECT_EQ(count(b, RGB(255, 0, 0)), 0) << "selected: the highlight text colour";
  EXPECT_GT(count(b, Rgb(clHighlightText)), 5);
}

TEST_F(Paint, ADragOverTheTreeListKeepsTheFocusedRowHighlighted) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(0, 300, 100, 24);
  other->SetFocus();
  Application->ProcessMessages();
  b->SetFocused(true);
  const TTreeListViewInfo vi = Layout();
  const TPoint p(vi.Headers[1].HeaderRect.Right - 6, RowTop(vi, b) + 3);
  Render();
  EXPECT_EQ(Px(p.X, p.Y), Rgb(clWindow));
  TObject dragged;
  tl->SetActiveDragObject(&dragged);
  Render();
  EXPECT_EQ(Px(p.X, p.Y), Rgb(clHighlight));
  tl->SetActiveDragObject(nullptr);
}

TEST_F(Paint, RowFootersCloseALevelUnderItsLastNode) {
  tl->SetShowRowFooter(true);
  const TTreeListViewInfo vi = Layout();
  const int top = RowTop(vi, a2), h = RowHeight(vi, a2);
  ASSERT_GT(h, tl->DefaultRowHeight()) << "a2 carries the footer of a's level";
  const int footerTop = top + h - tl->RowFooterSize();
  struct Case {
    bool root;
    int left;  // where the footer starts: one level indent in, or at the rows' left edge without root
  } cases[] = {{true, vi.Rows.Left + tl->LevelIndent()}, {false, vi.Rows.Left}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.root ? "with root" : "without root");
    tl->SetShowRoot(k.root);
    Render();
    Save("rowfooter");
    EXPECT_EQ(Px(k.left + 1, footerTop + 1), Rgb(tl->RowFooterColor()));
    if (k.left > vi.Rows.Left) {
      EXPECT_EQ(Px(k.left - 2, footerTop + 1), Rgb(tl->Color())) << "the indentation";
    }
    // The second column's footer cell: a sunken frame around the sum.
    const TTreeListViewInfo now = Layout();
    const int cellLeft = now.Headers[1].HeaderRect.Left + 1;
    EXPECT_EQ(Px(cellLeft + 5, footerTop + 1), Rgb(clBtnShadow)) << "the frame's top edge";
    int ink = 0;
    for (int y = footerTop + 2; y < footerTop + tl->RowFooterSize() - 2; ++y)
      for (int x = cellLeft + 2; x < cellLeft + 60; ++x) ink += Px(x, y) == Rgb(tl->RowFooterTextColor());
    EXPECT_GT(ink, 10) << "the footer text";
  }
}

TEST_F(Paint, ScrollingThePictureRepaintsTheDottedTreeLinesInTheirNewPhase) {
  auto pending = [&] {
    TRect r;
    GetUpdateRect(tl->Handle(), &r, false);
    return r;
  };
  const TRect rows = tl->GetRowsAreaRect();
  const int treeRight = rows.Left + tl->GetBandDisplayWidth(0);
  for (TqzTreeLineStyle style : {tlDot, tlSolid}) {
    SCOPED_TRACE(style == tlDot ? "dotted" : "solid");
    tl->SetTreeLineStyle(style);
    Application->ProcessMessages();
    ValidateRect(tl->Handle(), nullptr);
    ScrollPictureVert(tl, -3);
    const TRect r = pending();
    EXPECT_EQ(r.Bottom, rows.Bottom) << "the strip uncovered at the bottom";
    // The tree area reaches up to the rows' top; the strip alone is 3 high.
    EXPECT_EQ(r.Top, style == tlDot ? rows.Top : rows.Bottom - 3);
    EXPECT_GE(r.Right, treeRight);
  }
  // Scrolling by a row of odd height: what the window shows afterwards has
  // its dots in step with the client area, moved pixels included.
  tl->SetTreeLineStyle(tlDot);
  tl->SetDefaultRowHeight(17);
  for (int i = 0; i < 20; ++i) tl->Add()->SetString(0, "mehr");
  UpdateWindow(tl->Handle());
  Application->ProcessMessages();
  tl->SetTopIndex(1);
  ASSERT_EQ(tl->GetTopIndex(), 1);
  UpdateWindow(tl->Handle());
  Application->ProcessMessages();
  HDC dc = GetDC(tl->Handle());
  const int x = rows.Left + tl->LevelIndent() / 2 - 1;
  const COLORREF line = Rgb(tl->TreeLineColor()), back = Rgb(tl->Color());
  int outOfStep = 0;
  for (int y = rows.Top; y < rows.Top + 17 * 8; ++y) {
    const COLORREF px = GetPixel(dc, x, y);
    const bool on = ((x + y + rows.Left + rows.Top) & 1) == 0;
    if (px == line || px == back) outOfStep += px != (on ? line : back);
  }
  ReleaseDC(tl->Handle(), dc);
  EXPECT_EQ(outOfStep, 0);
  ValidateRect(tl->Handle(), nullptr);
  ScrollPictureHorz(tl, -5);
  const TRect area = tl->GetScrollAreaRect();
  EXPECT_EQ(pending(), TRect(area.Right - 5, area.Top, area.Right, area.Bottom));
}

TEST_F(Paint, TheNewItemRowShowsTheInsertGlyphAndMarksCellsWithoutValues) {
  tl->SetShowNewItemRow(true);
  tl->SetShowIndicator(true);
  const TTreeListViewInfo vi = Layout();
  ASSERT_FALSE(vi.NewItemRow.IsEmpty());
  auto starPixel = [&] {
    const int x0 = (vi.NewItemRow.Left + vi.NewItemRow.Left + tl->IndicatorColumnWidth() - 8) / 2;
    const int y0 = (vi.NewItemRow.Top + vi.NewItemRow.Bottom - 11) / 2;
    return Px(x0 + 3, y0 + 5);
  };
  for (bool values : {true, false}) {
    SCOPED_TRACE(values ? "with values" : "without values");
    tl->NewItemValues = values;
    tl->NoValuesSeen.clear();
    Render();
    Save("newitem");
    EXPECT_EQ(starPixel(), RGB(0, 0, 0)) << "the insert glyph";
    ASSERT_EQ(tl->NoValuesSeen.size(), 2u) << "one cell per column";
    for (bool noValues : tl->NoValuesSeen) EXPECT_EQ(noValues, !values);
  }
  tl->SetShowIndicator(false);
  const TTreeListViewInfo without = Layout();
  Render();
  EXPECT_EQ(without.Indicator.Width(), 0);
  EXPECT_NE(Px(3, without.NewItemRow.Top + 5), Rgb(tl->HeaderColor())) << "no indicator cell beside it";
}

TEST_F(Paint, TheFilterPanelShowsItsCloseButtonOnlyWhileAFilterIsSet) {
  tl->FilterShown = true;
  tl->LayoutChanged();
  const TTreeListViewInfo vi = Layout();
  ASSERT_FALSE(vi.FilterPanel.IsEmpty());
  auto firstInk = [&] {
    for (int x = vi.FilterPanel.Left; x < vi.FilterPanel.Right; ++x)
      for (int y = vi.FilterPanel.Top; y < vi.FilterPanel.Bottom; ++y)
        if (Px(x, y) == Rgb(clBtnHighlight)) return x - vi.FilterPanel.Left;
    return -1;
  };
  const int middle = vi.FilterPanel.Top + (vi.FilterPanel.Height() - 11) / 2 + 5;
  Render();
  Save("filter");
  const int plain = firstInk();
  EXPECT_GE(plain, 2) << "the text starts 2 pixels in";
  EXPECT_LE(plain, 4);
  EXPECT_EQ(Px(vi.FilterPanel.Left + 8, middle), Rgb(clBtnShadow)) << "no close button";
  tl->Filtered = true;
  Render();
  Save("filtered");
  EXPECT_EQ(firstInk(), plain + 18) << "the text moves right of the button";
  EXPECT_EQ(Px(vi.FilterPanel.Left + 4, middle - 4), Rgb(clBtnFace)) << "the button's face";
  int cross = 0;
  for (int x = vi.FilterPanel.Left + 5; x < vi.FilterPanel.Left + 13; ++x) cross += Px(x, middle) == Rgb(clBtnText);
  EXPECT_GE(cross, 2) << "the X crosses the middle";
}

// A left fixed band stays put while the scrollable band moves under it: its
// separator and cells are never painted over.
TEST(TreeListBandsPaint, AFixedBandAndItsSeparatorStayWhileTheOtherBandsScroll) {
  TForm form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* tl = new TCustomqzTreeListControl(&form);
  tl->SetBounds(0, 0, 260, 200);
  tl->SetParent(&form);
  tl->BeginUpdate();
  tl->Bands()->Add();
  tl->SetShowBands(true);
  tl->SetShowGrid(true);
  tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
  tl->Bands()->GetItem(0)->SetCaption("Links");
  tl->Bands()->GetItem(0)->SetWidth(100);
  tl->Bands()->GetItem(1)->SetCaption("Rechts");
  tl->Bands()->GetItem(1)->SetWidth(400);
  for (int band : {0, 1}) {
    TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    c->SetCaption(band == 0 ? "Name" : "Beschreibung");
    c->SetBandIndex(band);
  }
  for (int i = 0; i < 6; ++i) {
    TqzTreeListNode* n = tl->Add();
    n->SetString(0, "Zeile");
    n->SetString(1, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  }
  tl->Bands()->GetItem(0)->SetFixed(bfLeft);
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoHideFocusRect});  // the row's frame would cross the separator
  tl->EndUpdate();
  form.Show();
  Application->ProcessMessages();
  TBitmap bmp(tl->ClientWidth(), tl->ClientHeight());
  HDC dc = bmp.Canvas()->Handle();
  auto render = [&] {
    TCanvasPaintScope scope(*tl->Canvas(), dc);
    tl->Paint();
  };
  for (int left : {0, 37, 120}) {
    SCOPED_TRACE(left);
    tl->SetLeftCoord(left);
    TTreeListViewInfo vi;
    tl->CalcViewInfo(vi);
    ASSERT_EQ(vi.LeftFixedIndex, 0);
    ASSERT_EQ(tl->LeftCoord(), left);
    render();
    if (const char* dir = std::getenv("KORVADA_PAINT_DUMP"))
      bmp.SaveToFile(String(dir) + "/bands" + IntToStr(left) + ".bmp");
    const int sep = vi.LeftFixedBand.Right;
    for (int y = vi.BandPanel.Top; y < vi.LastRowBottom; ++y) {
      EXPECT_EQ(GetPixel(dc, sep - 1, y), Rgb(tl->FixedBandLineColor())) << "separator at " << y;
      EXPECT_EQ(GetPixel(dc, sep - 2, y), Rgb(tl->FixedBandLineColor())) << "separator at " << y;
    }
    // The fixed band's caption and cells keep their place: the band face at
    // its left and no text of the other band in the fixed cells.
    EXPECT_EQ(GetPixel(dc, vi.BandPanel.Left + 3, vi.BandPanel.Top + 3), Rgb(tl->BandColor()));
    int ink = 0;
    const int second = vi.Rows.Top + vi.RowInfos[0].RowHeight;  // the first row is the selected one
    for (int y = second; y < second + vi.RowInfos[1].RowHeight - 1; ++y)
      for (int x = vi.Rows.Left + 50; x < sep - 2; ++x) ink += GetPixel(dc, x, y) != Rgb(tl->Color());
    EXPECT_EQ(ink, 0) << "nothing right of the short text in the fixed cell";
  }
}

TEST_F(Paint, AHeaderPressedWithTheMouseLooksPressed) {
  const TTreeListViewInfo vi = Layout();
  const TRect hr = vi.Headers[1].HeaderRect;
  const COLORREF face = Rgb(tl->HeaderColor());
  const COLORREF invertedFace = ~face & 0xFFFFFF;
  struct Case {
    TqzLookAndFeel look;
    TPoint at;  // a pixel of the header
    COLORREF up, down;
  } cases[] = {
      {lfStandard, TPoint(hr.Left, hr.Top), Rgb(clBtnHighlight), Rgb(clBtnShadow)},  // raised, then sunken
      {lfFlat, TPoint(hr.Left + 30, hr.Top + 4), face, invertedFace},                 // inverted
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.look == lfStandard ? "standard" : "flat");
    tl->SetLookAndFeel(k.look);
    Render();
    EXPECT_EQ(Px(k.at.X, k.at.Y), k.up);
    tl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hr.Left + 30, hr.Top + 4));
    ASSERT_EQ(tl->State(), stHeaderPressed);
    Render();
    Save("pressed");
    EXPECT_EQ(Px(k.at.X, k.at.Y), k.down);
    tl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(hr.Left + 30, hr.Top + 4));
    Render();
    EXPECT_EQ(Px(k.at.X, k.at.Y), k.up);
  }
}

// ---------------------------------------------------------------------------
// Drawing routines
// ---------------------------------------------------------------------------

TEST(TreeListDrawing, HeaderContentMakesRoomForDropDownButtonAndSortMark) {
  struct Case {
    int contentWidth;
    int dropDown;
    bool button, mark;
  } cases[] = {
      {14, 1, false, false}, {15, 1, true, false}, {30, 1, true, false}, {31, 1, true, true},
      {15, 0, false, false}, {16, 0, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.contentWidth << " wide, drop-down " << k.dropDown);
    HDC dc = CreateRecordingDC(100, 40);
    // A flat look with edge kind 0: a 1-pixel edge, then 1 more horizontally,
    // then the content's own 1.
    const TRect r(0, 0, k.contentWidth + 6, 20);
    HBRUSH face = CreateSolidBrush(Rgb(clBtnFace));
    DrawHeaderContent(dc, r, face, k.dropDown, 1, 0, nullptr, csDown, taLeftJustify, false, false, "");
    DeleteObject(face);
    int polylines = 0, frames = 0;
    for (const TDCRecord& rec : GetDCRecords(dc)) {
      polylines += rec.Op == "Polyline";
      frames += rec.Op == "FrameRect" && rec.Color == Rgb(clBtnShadow);
    }
    EXPECT_EQ(frames > 0, k.button);
    EXPECT_EQ(polylines > 0, k.mark);
    DeleteDC(dc);
  }
}

TEST(TreeListDrawing, APressedHeaderMovesItsCaptionInTheStandardLookAndInvertsInTheFlatOnes) {
  struct Case {
    int look;
    bool pressed;
    int textLeft;
    bool inverted;
  } cases[] = {{0, false, 2, false}, {0, true, 4, false}, {1, false, 2, false}, {1, true, 2, true}};
  TFakeTextMetrics fake;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "look " << k.look << (k.pressed ? " pressed" : ""));
    HDC dc = CreateRecordingDC(200, 40, &fake);
    HBRUSH face = CreateSolidBrush(Rgb(clBtnFace));
    DrawHeaderButton(dc, TRect(0, 0, 120, 20), face, k.look, 0, k.pressed);
    ClearDCRecords(dc);
    DrawHeaderContent(dc, TRect(0, 0, 120, 20), face, 0, k.look, 0, nullptr, csNone, taLeftJustify, false,
                      k.pressed, "Name");
    DeleteObject(face);
    int textLeft = -1;
    for (const TDCRecord& rec : GetDCRecords(dc))
      if (!rec.Text.empty() && textLeft < 0) textLeft = rec.Rect.Left;
    if (k.look == 0) {
      EXPECT_EQ(textLeft, k.textLeft);
    }
    DeleteDC(dc);
    // The inversion belongs to the button and to the buffered header.
    dc = CreateRecordingDC(200, 40, &fake);
    face = CreateSolidBrush(Rgb(clBtnFace));
    DrawHeaderButton(dc, TRect(0, 0, 120, 20), face, k.look, 0, k.pressed);
    DeleteObject(face);
    bool inverted = false;
    for (const TDCRecord& rec : GetDCRecords(dc)) inverted |= rec.Op == "PatBlt" && rec.Flags == DSTINVERT;
    EXPECT_EQ(inverted, k.inverted);
    DeleteDC(dc);
  }
}

TEST(TreeListDrawing, ASingleLineCaptionThatFitsIsNotClippedAndOneThatDoesNotEndsInAnEllipsis) {
  TFakeTextMetrics fake;  // 8 pixels a character
  for (const auto& [text, fits] : {std::pair<const char*, bool>{"Kurz", true}, {"Eine viel zu lange Spalte", false}}) {
    HDC dc = CreateRecordingDC(200, 40, &fake);
    HBRUSH face = CreateSolidBrush(Rgb(clBtnFace));
    DrawHeaderContent(dc, TRect(0, 0, 80, 20), face, 0, 0, 0, nullptr, csNone, taLeftJustify, false, false, text);
    DeleteObject(face);
    UINT flags = 0;
    for (const TDCRecord& rec : GetDCRecords(dc))
      if (rec.Op == "DrawText") flags = rec.Flags;
    EXPECT_EQ((flags & DT_NOCLIP) != 0, fits) << text;
    EXPECT_NE(flags & DT_END_ELLIPSIS, 0u) << text;
    DeleteDC(dc);
  }
}

TEST(TreeListDrawing, TheSharedButtonBitmapsAndIndicatorGlyphsExist) {
  ASSERT_NE(qzTLIndicatorImages(), nullptr);
  EXPECT_EQ(qzTLIndicatorImages()->Count(), 5);
  TBitmap* plus = qzTLButtonBitmap(true);
  TBitmap* minus = qzTLButtonBitmap(false);
  ASSERT_NE(plus, nullptr);
  ASSERT_NE(minus, nullptr);
  HDC p = plus->Canvas()->Handle(), m = minus->Canvas()->Handle();
  EXPECT_EQ(GetPixel(p, 4, 5), Rgb(clBtnText)) << "the bar";
  EXPECT_EQ(GetPixel(p, 5, 3), Rgb(clBtnText)) << "the upright of the plus";
  EXPECT_EQ(GetPixel(m, 5, 3), Rgb(clBtnFace)) << "none in the minus";
  EXPECT_EQ(GetPixel(p, 0, 0), Rgb(clBtnHighlight)) << "raised face";
}

}  // namespace

namespace {

// A left fixed band of 100 pixels beside a scrolled band whose cells are
// yellow, scrolled by 60 pixels; the scrolled band has HeaderRows header rows
// (the new-item row shows with one only).
class FixedBandPaint : public Paint {
 protected:
  void Build(int HeaderRows) {
    tl->BeginUpdate();
    while (tl->GetColumnCount() > 0) delete tl->GetColumn(0);
    tl->Bands()->Add();
    tl->SetShowBands(true);
    tl->SetShowGrid(true);
    tl->SetShowNewItemRow(true);
    tl->SetHeaderPanelRowCount(HeaderRows);
    tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
    tl->Bands()->GetItem(0)->SetWidth(100);
    tl->Bands()->GetItem(0)->SetFixed(bfLeft);
    tl->Bands()->GetItem(1)->SetWidth(400);
    TqzTreeListColumn* fixed = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    fixed->SetBandIndex(0);
    fixed->SetWidth(100);
    for (int row = 0; row < HeaderRows; ++row) {
      TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetBandIndex(1);
      c->SetRowIndex(row);
      c->SetWidth(400);
      c->SetColor(clYellow);
    }
    tl->EndUpdate();
    Application->ProcessMessages();
    tl->SetLeftCoord(60);
  }
};

TEST_F(FixedBandPaint, TheNewItemRowsScrolledCellStaysOutOfTheFixedBand) {
  Build(1);
  ASSERT_EQ(tl->LeftCoord(), 60);
  Render();
  Save("fixed_band_new_item_row");
  const TTreeListViewInfo vi = Layout();
  ASSERT_FALSE(vi.NewItemRow.IsEmpty());
  ASSERT_EQ(vi.LeftFixedBand.Right - vi.LeftFixedBand.Left, 100);
  const int fixedLeft = vi.LeftFixedBand.Left, fixedRight = vi.LeftFixedBand.Right;
  const COLORREF yellow = Rgb(clYellow);
  const int middle = (vi.NewItemRow.Top + vi.NewItemRow.Bottom) / 2;
  for (int x : {fixedLeft + 5, fixedLeft + 45, fixedRight - 10, fixedRight - 4})
    EXPECT_NE(Px(x, middle), yellow) << "the fixed band's cell at x " << x;
  EXPECT_EQ(Px(fixedRight + 20, middle), yellow) << "the scrolled cell beside it";
  EXPECT_EQ(Px(fixedRight + 20, (vi.Rows.Top + vi.Rows.Bottom) / 2), yellow) << "as in the rows";
}

TEST_F(FixedBandPaint, LinesUnderMultiRowCellsStayOutOfTheFixedBand) {
  Build(3);
  ASSERT_EQ(tl->LeftCoord(), 60);
  Render();
  Save("fixed_band_lines");
  const TTreeListViewInfo vi = Layout();
  const int fixedLeft = vi.LeftFixedBand.Left, fixedRight = vi.LeftFixedBand.Right;
  ASSERT_EQ(fixedRight - fixedLeft, 100);
  const COLORREF line = Rgb(tl->GetGridLineColor());
  const int top = RowTop(vi, a);
  const int height = RowHeight(vi, a);
  // The lines under the scrolled band's cells of its first and second
  // header rows, found in that band. The fixed band's one-row cell has a
  // line of its own under the first; beside the second lies its filler.
  std::vector<int> lines;
  for (int y = top + 2; y < top + height - 2; ++y)
    if (Px(fixedRight + 30, y) == line) lines.push_back(y);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Px(fixedLeft + 50, lines[0]), line) << "the fixed band's own line";
  for (int x : {fixedLeft + 10, fixedLeft + 50, fixedRight - 10, fixedRight - 4})
    EXPECT_NE(Px(x, lines[1]), line) << "the fixed band's filler at x " << x;
}

}  // namespace
