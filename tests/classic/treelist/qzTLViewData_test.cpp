// The column layer's side of the editor: the rectangle the in-place editor
// covers, the view data a column fills for its editor class from a cell, the
// row line height measured through the editor class, the custom-draw hooks
// and hot tracking.
#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/ImgList.h"

namespace {

int LineHeightOf(const TFont* font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  TSize extent;
  GetTextExtentPoint32(dc, "Wg", &extent);
  TTextMetric tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(extent.cy, tm.tmHeight);
  return extent.cy;
}

class ViewData : public ::testing::Test {
 protected:
  ViewData() : tl(new TCustomqzTreeListControl(nullptr)) {
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 500, 300);
  }
  ~ViewData() override { delete tl; }

  TqzTreeListColumn* Column(const String& caption, int width, int band = 0) {
    TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    c->SetCaption(caption);
    c->SetWidth(width);
    c->SetBandIndex(band);
    return c;
  }
  // Two bands (A, B | C), the indicator, images and a parent with a child.
  void BandedLayout() {
    tl->BeginUpdate();
    tl->Bands()->Add();
    tl->SetShowBands(true);
    tl->SetShowIndicator(true);
    tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
    tl->Bands()->GetItem(0)->SetWidth(150);
    tl->Bands()->GetItem(1)->SetWidth(200);
    Column("A", 60, 0);
    Column("B", 90, 0);
    Column("C", 200, 1);
    tl->SetImages(&images);
    parent = tl->Add();
    parent->SetString(0, "parent");
    child = parent->AddChild();
    child->SetString(0, "child");
    parent->SetExpanded(true);
    tl->EndUpdate();
  }

  TCustomImageList images{nullptr, 16, 16};
  TCustomqzTreeListControl* tl;
  TqzTreeListNode* parent = nullptr;
  TqzTreeListNode* child = nullptr;
};

TEST_F(ViewData, EditorRectFitsGridLinesIndentAndBands) {
  BandedLayout();
  struct Case {
    const char* name;
    bool grid, invert, leftFixed, onChild;
    int pos;
    bool atText;  // left edge at the node's text
    int dLeft, dTop, dRight, dBottom;
  } cases[] = {
      {"first header starts at the text", false, false, false, false, 0, true, 0, 0, 0, 0},
      {"child's text lies further right", false, false, false, true, 0, true, 0, 0, 0, 0},
      {"inner header keeps the cell", false, false, false, false, 1, false, 0, 0, 0, 0},
      {"last header of the last band", false, false, false, false, 2, false, 0, 0, -1, 0},
      {"grid: first header", true, false, false, false, 0, true, 0, 0, -1, 0},
      {"grid: inner header", true, false, false, false, 1, false, 0, 0, -1, 0},
      {"grid: last header", true, false, false, false, 2, false, 0, 0, -1, 0},
      {"grid: last header beside the fixed line", true, false, true, false, 1, false, 0, 0, 0, 0},
      {"invert: first header", false, true, false, false, 0, true, 1, 1, 0, -1},
      {"invert: inner header", false, true, false, false, 1, false, 0, 1, 0, -1},
      {"invert: last header", false, true, false, false, 2, false, 0, 1, -1, -1},
      {"invert and grid: last header", true, true, false, false, 2, false, 0, 1, -2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tl->SetShowGrid(k.grid);
    tl->SetOptionsEx(k.invert ? tl->OptionsEx() + TqzTreeListOptionsEx{aoInvertSelect}
                              : tl->OptionsEx() - TqzTreeListOptionsEx{aoInvertSelect});
    tl->Bands()->GetItem(0)->SetFixed(k.leftFixed ? bfLeft : bfNone);
    TqzTreeListNode* node = k.onChild ? child : parent;
    const TRect cell = tl->GetCellRect(node, k.pos);
    ASSERT_NE(cell.Left, -1);
    TRect expected = cell;
    if (k.atText) {
      int imagesLeft = 0, textLeft = 0;
      tl->GetTreeIndents(node, imagesLeft, textLeft);
      ASSERT_GT(textLeft, imagesLeft);  // the image lies between indent and text
      expected.Left = tl->IndicatorColumnWidth() + textLeft;
      ASSERT_GT(expected.Left, cell.Left);
    }
    expected.Left += k.dLeft;
    expected.Top += k.dTop;
    expected.Right += k.dRight;
    expected.Bottom += k.dBottom;
    EXPECT_EQ(tl->GetEditorRect(node, k.pos), expected);
  }
  EXPECT_EQ(tl->GetEditorRect(nullptr, 0), TRect(-1, -1, -1, -1));
  EXPECT_EQ(tl->GetEditorRect(parent, 7), TRect(-1, -1, -1, -1));
}

TEST_F(ViewData, TheEditorIsShownOverTheEditorRect) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 600, 400);
  tl->SetParent(form);
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
  BandedLayout();
  tl->SetShowGrid(true);
  form->Show();
  tl->SetFocus();
  for (int pos : {0, 2}) {
    SCOPED_TRACE(pos);
    tl->SetFocusedNodeColumn(child, pos, false);
    tl->ShowEditor();
    ASSERT_NE(tl->InplaceEditor(), nullptr);
    TRect expected = tl->GetEditorRect(child, pos);
    InflateRect(expected, 2, 2);  // the editor's own frame lies around it
    EXPECT_EQ(tl->InplaceEditor()->BoundsRect(), expected);
    tl->HideEditor();
  }
  tl->SetParent(nullptr);
  delete form;
}

TEST_F(ViewData, PrepareViewDataFillsTheEditorViewDataFromTheCell) {
  TqzTreeListColumn* c = Column("A", 80);
  TqzTreeListNode* node = tl->Add();
  node->SetString(0, "Kunde");
  c->SetCharCase(ecUpperCase);
  c->SetPasswordChar('*');
  auto* data = dynamic_cast<TqzTextEditViewData*>(c->GetViewData());
  ASSERT_NE(data, nullptr);  // the text editor's own view data class
  EXPECT_EQ(c->GetViewData(), data);
  std::unique_ptr<TFont> big(new TFont);
  big->SetSize(16);
  struct Case {
    TAlignment alignment;
    TTextLayout vert;
    bool multiLine, transparent, selected, ellipsis;
    TColor color, textColor;
    int layout;
  } cases[] = {
      {taLeftJustify, tlTop, false, false, false, false, clWindow, clWindowText, 0},
      {taRightJustify, tlCenter, false, true, true, true, clHighlight, clHighlightText, 1},
      {taCenter, tlBottom, false, false, false, false, 0x00FF00, 0x0000FF, 2},
      {taRightJustify, tlCenter, true, false, true, false, clBtnFace, clBtnText, 3},  // multi-line wraps
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layout);
    c->SetAlignment(k.alignment);
    c->SetVertAlignment(k.vert);
    c->SetFont(big.get());
    TqzTreeListCellViewData cell;
    cell.Brush = tl->Brush()->Handle();
    cell.Font = tl->GetCellFont(0)->Handle();
    cell.Color = k.color;
    cell.TextColor = k.textColor;
    cell.Alignment = tl->GetCellAlignment(node, 0);
    tl->GetCellText(node, 0, cell.Text);
    cell.Selected = k.selected;
    cell.MultiLine = k.multiLine;
    cell.Transparent = k.transparent;
    cell.EndEllipsis = k.ellipsis;
    cell.Rect = TRect(-2, -2, 82, 22);
    data->Value = Variant();
    data->MeasureOnly = true;  // left over from a measuring pass
    c->PrepareViewData(data, cell);
    EXPECT_EQ(VarToStr(data->Value), "Kunde");
    EXPECT_EQ(data->Alignment, k.alignment);
    EXPECT_EQ(data->FontHandle, c->Font()->Handle());
    EXPECT_EQ(data->BackColor, static_cast<COLORREF>(ColorToRGB(k.color)));
    EXPECT_EQ(data->FontColor, static_cast<COLORREF>(ColorToRGB(k.textColor)));
    EXPECT_EQ(data->Brush, tl->Brush()->Handle());
    EXPECT_EQ(data->Layout, k.layout);
    EXPECT_EQ(data->Selected, k.selected);
    EXPECT_EQ(data->Transparent, k.transparent);
    EXPECT_EQ(data->Bounds, cell.Rect);
    EXPECT_EQ(data->TextOffsets, TRect(1, 0, 0, 0));
    EXPECT_EQ(data->BorderColor, clNone);
    EXPECT_EQ(data->BorderStyle, xbsNone);
    EXPECT_FALSE(data->Focused);
    EXPECT_FALSE(data->IsTextEditor);
    EXPECT_FALSE(data->MeasureOnly);
    EXPECT_EQ(data->CharCase, ecUpperCase);
    EXPECT_EQ(data->PasswordChar, WideChar('*'));
    EXPECT_EQ(data->EndEllipsis, k.ellipsis);
  }
}

TEST_F(ViewData, RowLineHeightFollowsTheEditorClassMeasurement) {
  TqzTreeListColumn* c = Column("A", 120);
  Column("B", 120);
  std::unique_ptr<TFont> big(new TFont);
  big->SetSize(18);
  c->SetFont(big.get());
  const int line = LineHeightOf(c->Font());
  const int plain = LineHeightOf(tl->Font());
  ASSERT_GT(line, plain);
  TqzTreeListNode* node = tl->Add();
  struct Case {
    const char* name;
    int column;
    const char* text;
    int maxLines;
    int lines, height;
  } cases[] = {
      {"one line in the column's font", 0, "Kunde", -1, 1, line + 3},
      {"three lines", 0, "a\r\nb\r\nc", -1, 3, 3 * line + 3},
      {"capped at the maximum", 0, "a\r\nb\r\nc", 2, 2, 2 * line + 3},
      {"the control's font without an own font", 1, "a\r\nb", -1, 2, 2 * plain + 3},
      // Nothing to measure: one line as tall as the editor class's editor.
      {"empty text", 0, "", -1, 1, line + 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int lines = 0, height = 0;
    EXPECT_TRUE(tl->CalcRowLineHeight(node, k.column, k.text, 120, plain, k.maxLines, 0, lines, height));
    EXPECT_EQ(lines, k.lines);
    EXPECT_EQ(height, k.height);
  }

  // The row's line count is the largest over the shown headers.
  node->SetString(0, "a\r\nb\r\nc");
  node->SetString(1, "x");
  int height = 0;
  EXPECT_EQ(tl->GetRowLineCount(node, height), 3);
  EXPECT_EQ(height, 3 * line + 3);

  // The event answers first; only its Done flag stops the measuring.
  std::vector<TqzTreeListColumn*> asked;
  bool done = true;
  tl->SetOnCalcRowLineHeight(TTLCalcRowLineHeightEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListColumn* col, const String&, int, int, int, bool, bool, int& count,
          int& h, bool& d) {
        asked.push_back(col);
        count = 7;
        h = 99;
        d = done;
      },
      this));
  int lines = 0;
  EXPECT_TRUE(tl->CalcRowLineHeight(node, 0, "a", 120, plain, -1, 0, lines, height));
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(height, 99);
  done = false;
  EXPECT_TRUE(tl->CalcRowLineHeight(node, 0, "a", 120, plain, -1, 0, lines, height));
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(height, line + 3);
  EXPECT_EQ(asked, (std::vector<TqzTreeListColumn*>{c, c}));
}

TEST_F(ViewData, CustomDrawCellHooksInOrderUntilDone) {
  TqzTreeListColumn* c = Column("A", 80);
  TqzTreeListNode* node = tl->Add();
  EXPECT_FALSE(tl->HasCustomDrawCell(node, 0));
  std::vector<String> calls;
  int doneAt = -1;
  auto handler = [&](const char* who, int index) {
    return TqzTLCustomDrawCell::Function(
        [&calls, &doneAt, who, index, c](TObject*, TCanvas*, const TRect&, TqzTreeListNode*, TqzTreeListColumn* col,
                                         bool, bool, bool, bool, bool, HBRUSH&, String& text, TColor&, TFont*,
                                         TAlignment&, bool& done) {
          EXPECT_EQ(col, c);
          calls.push_back(who);
          text += who;
          done = index == doneAt;
        },
        this);
  };
  c->SetOnCustomDrawCell(handler("column", 2));
  EXPECT_TRUE(tl->HasCustomDrawCell(node, 0));
  tl->SetOnCustomDraw(handler("draw", 0));
  tl->SetOnCustomDrawCell(handler("cell", 1));
  for (int stop : {-1, 0, 1}) {
    SCOPED_TRACE(stop);
    calls.clear();
    doneAt = stop;
    String text;
    HBRUSH brush = nullptr;
    TColor color = clWindow;
    TAlignment alignment = taLeftJustify;
    bool done = false;
    tl->DoCustomDrawCell(nullptr, TRect(), node, 0, false, false, false, false, false, brush, text, color,
                         tl->Font(), alignment, done);
    const std::vector<String> all{"draw", "cell", "column"};
    EXPECT_EQ(calls, std::vector<String>(all.begin(), all.begin() + (stop == -1 ? 3 : stop + 1)));
    EXPECT_EQ(done, stop != -1);
  }
}

TEST_F(ViewData, HeaderFooterPreviewBandAndLevelHooks) {
  TqzTreeListColumn* c = Column("A", 80);
  TqzTreeListNode* node = tl->Add();
  std::vector<String> calls;
  bool stopFirst = false;
  EXPECT_FALSE(tl->HasCustomDrawHeader(0));
  EXPECT_FALSE(tl->HasCustomDrawFooter(node, 0, -1));
  EXPECT_FALSE(tl->HasCustomDrawPreview());
  EXPECT_FALSE(tl->HasCustomDrawBand());
  EXPECT_FALSE(tl->HasGetLevelColor());

  // Headers: the control's event, then, unless done, the column's.
  auto header = [&](const char* who, bool first) {
    return TqzTLCustomDrawHeader::Function(
        [&calls, &stopFirst, who, first, c](TObject*, TqzTreeListColumn* col, TCanvas*, const TRect&, String&,
                                            TColor&, TFont*, TAlignment&, TqzTreeListColumnSort&, bool& done) {
          EXPECT_EQ(col, c);
          calls.push_back(who);
          done = first && stopFirst;
        },
        this);
  };
  c->SetOnCustomDrawColumnHeader(header("column", false));
  EXPECT_TRUE(tl->HasCustomDrawHeader(0));
  tl->SetOnCustomDrawColumnHeader(header("control", true));
  // Previews: the row's event, then the cell's.
  auto preview = [&](const char* who, bool first) {
    return TqzTLCustomDrawPreview::Function(
        [&calls, &stopFirst, who, first, node](TObject*, TCanvas*, const TRect&, TqzTreeListNode* n, bool, String&,
                                               TColor&, TColor&, TFont*, bool& done) {
          EXPECT_EQ(n, node);
          calls.push_back(who);
          done = first && stopFirst;
        },
        this);
  };
  tl->SetOnCustomDrawPreviewCell(preview("preview cell", false));
  EXPECT_TRUE(tl->HasCustomDrawPreview());
  tl->SetOnCustomDrawPreview(preview("preview", true));
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    stopFirst = stop;
    calls.clear();
    String text;
    TColor color = clWindow, textColor = clWindowText;
    TAlignment alignment = taLeftJustify;
    TqzTreeListColumnSort sorted = csNone;
    bool done = false;
    tl->DoCustomDrawHeader(0, nullptr, TRect(), text, color, tl->Font(), alignment, sorted, done);
    done = false;
    tl->DoCustomDrawPreview(nullptr, TRect(), node, false, text, color, textColor, tl->Font(), done);
    const std::vector<String> expected = stop ? std::vector<String>{"control", "preview"}
                                              : std::vector<String>{"control", "column", "preview", "preview cell"};
    EXPECT_EQ(calls, expected);
  }

  // Footers: level -1 is the footer panel, other levels the row footers.
  std::vector<int> footers;
  tl->SetOnCustomDrawFooter(TqzTLCustomDrawFooter::Function(
      [&](TObject*, TCanvas*, const TRect&, TqzTreeListNode*, TqzTreeListColumn*, String&, TColor&, TFont*,
          TAlignment&, bool&) { footers.push_back(-1); },
      this));
  EXPECT_TRUE(tl->HasCustomDrawFooter(node, 0, -1));
  EXPECT_FALSE(tl->HasCustomDrawFooter(node, 0, 0));
  tl->SetOnCustomDrawFooterNode(TqzTLCustomDrawFooterNode::Function(
      [&](TObject*, TCanvas*, const TRect&, TqzTreeListNode*, TqzTreeListColumn*, int index, String&, TColor&,
          TFont*, TAlignment&, bool&) { footers.push_back(index); },
      this));
  for (int level : {-1, 0, 2}) {
    String text;
    TColor color = clWindow;
    TAlignment alignment = taLeftJustify;
    bool done = false;
    tl->DoCustomDrawFooter(nullptr, TRect(), node, 0, level, text, color, tl->Font(), alignment, done);
  }
  EXPECT_EQ(footers, (std::vector<int>{-1, 0, 2}));

  // Bands are handed over as the band object of the visible index.
  tl->Bands()->Add();
  tl->Bands()->GetItem(0)->SetVisible(false);
  TqzTreeListBand* drawn = nullptr;
  tl->SetOnCustomDrawBand(TqzTLCustomDrawBand::Function(
      [&](TObject*, TqzTreeListBand* band, TCanvas*, const TRect&, String&, TColor&, TFont*, TAlignment&, bool&) {
        drawn = band;
      },
      this));
  EXPECT_TRUE(tl->HasCustomDrawBand());
  String text;
  TColor color = clBtnFace;
  TAlignment alignment = taCenter;
  bool done = false;
  tl->DoCustomDrawBand(0, nullptr, TRect(), TRect(), text, color, tl->Font(), alignment, done);
  EXPECT_EQ(drawn, tl->Bands()->GetItem(1));

  tl->SetOnGetLevelColor(TqzTLGetLevelColor::Function(
      [](TObject*, int level, TColor& col) { col = level == 1 ? clYellow : col; }, this));
  EXPECT_TRUE(tl->HasGetLevelColor());
  TColor level = clWindow;
  tl->DoGetLevelColor(1, level);
  EXPECT_EQ(level, clYellow);
}

TEST_F(ViewData, AnAutoHeightRowIsMeasuredAgainAfterItsTextChanged) {
  Column("A", 120);
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoRowAutoHeight});
  ASSERT_TRUE(tl->IsRowAutoHeightMode());
  TqzTreeListNode* node = tl->Add();
  TqzTreeListNode* fresh = tl->Add();
  node->SetString(0, "a\r\nb\r\nc");
  fresh->SetString(0, "x");
  const int tall = tl->GetNodeRowHeight(node, tl->DefaultRowHeight(), false);
  const int oneLine = tl->GetNodeRowHeight(fresh, tl->DefaultRowHeight(), false);
  ASSERT_GT(tall, oneLine);
  node->SetString(0, "x");
  tl->ClearNodeCache();
  EXPECT_EQ(tl->GetNodeRowHeight(node, tl->DefaultRowHeight(), false), oneLine);
  EXPECT_EQ(node->CachedLineCount(), 1);
}

TEST_F(ViewData, HotTrackingFollowsTheMouseOverCells) {
  Column("A", 80);
  Column("B", 80);
  TqzTreeListNode* a = tl->Add();
  TqzTreeListNode* b = tl->Add();
  std::vector<TqzTreeListHotTrackInfo> events;
  tl->SetOnHotTrackNode(TTLHotTrackNodeEvent::Function(
      [&](TObject*, const TqzTreeListHotTrackInfo& info, TCursor& cursor) {
        events.push_back(info);
        if (info.Node) cursor = crHandPoint;
      },
      this));
  auto over = [](TqzTreeListNode* n, int column) {
    TTreeListHitData hit;
    hit.Kind = n ? hkCell : hkEmpty;
    hit.Node = n;
    hit.Column = column;
    return hit;
  };
  // Without the option nothing is hot.
  tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoHotTrack});
  tl->UpdateHotTrack(over(a, 0));
  EXPECT_FALSE(tl->IsHotTrackedCell(a, 0));
  EXPECT_TRUE(events.empty());

  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoHotTrack});
  const TCursor before = tl->Cursor();
  tl->UpdateHotTrack(over(a, 0));
  EXPECT_TRUE(tl->IsHotTrackedCell(a, 0));
  EXPECT_FALSE(tl->IsHotTrackedCell(a, 1));
  EXPECT_EQ(tl->Cursor(), crHandPoint);
  tl->UpdateHotTrack(over(a, 0));  // no change: no event
  EXPECT_EQ(events.size(), 1u);
  tl->UpdateHotTrack(over(b, 1));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Node, b);
  EXPECT_EQ(events[1].Column, 1);
  // Leaving gives the cursor back that the control had before.
  tl->UpdateHotTrack(TTreeListHitData());
  EXPECT_EQ(events.size(), 3u);
  EXPECT_FALSE(tl->IsHotTrackedCell(b, 1));
  EXPECT_EQ(tl->Cursor(), before);
  // A cursor the user sets later is the one hot tracking returns to.
  tl->SetCursor(crHelp);
  tl->UpdateHotTrack(over(a, 1));
  EXPECT_EQ(tl->Cursor(), crHandPoint);
  tl->UpdateHotTrack(TTreeListHitData());
  EXPECT_EQ(tl->Cursor(), crHelp);

  // A deleted node is no longer hot.
  tl->UpdateHotTrack(over(b, 0));
  delete b;
  EXPECT_EQ(tl->HotTrackInfo().Node, nullptr);
}

}  // namespace
