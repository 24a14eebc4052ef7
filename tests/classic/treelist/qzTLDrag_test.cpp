// Sizing and dragging in the tree list as mouse sequences on a shown tree
// list: header, band, panel and row sizing with the line's limits, Esc, the
// widths shared among neighbours, bands and headers dropped at every kind of
// place, the drop arrows and drag image in their overlays, scrolling while
// dragging on the fake clock, node drags that expand the node under them,
// and the middle-button scrolling mode.
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/MouseMessages.h"

namespace {

class Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKeyState();
    form = new TForm(Application);
    form->SetBounds(100, 100, 600, 400);
    tl = new TCustomqzTreeListControl(form);
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 500, 300);
    tl->SetParent(form);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
    for (const char* caption : {"Name", "Wert", "Notiz"}) {
      TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetCaption(caption);
      c->SetWidth(100);
    }
    for (int i = 0; i < 30; ++i) {
      TqzTreeListNode* n = tl->Add();
      n->SetString(0, "n" + IntToStr(i));
      n->SetString(1, "w" + IntToStr(i));
    }
    form->Show();
    tl->SetFocus();
  }
  void TearDown() override {
    ResetKeyState();
    SetClock(nullptr);
    delete form;
  }

  void At(TPoint p) { TMouseOn(tl).At(p); }
  void Press(TPoint p, WPARAM keys = 0) { TMouseOn(tl).Press(p, keys); }
  void Move(TPoint p) { TMouseOn(tl).Move(p); }
  void Release(TPoint p) { TMouseOn(tl).Release(p); }
  void DoubleClick(TPoint p) {
    Press(p);
    Release(p);
    At(p);
    tl->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    Release(p);
  }
  TTreeListViewInfo Layout() {
    TTreeListViewInfo vi;
    tl->CalcViewInfo(vi);
    return vi;
  }
  const TTreeListHeaderInfo& Header(const TTreeListViewInfo& vi, int column) {
    for (const TTreeListHeaderInfo& h : vi.Headers)
      if (h.AbsoluteIndex == column) return h;
    static TTreeListHeaderInfo none;
    return none;
  }
  // The sizing edge of a header and the middle of it.
  TPoint HeaderEdge(int column) {
    const TTreeListViewInfo vi = Layout();
    const TRect r = Header(vi, column).HeaderRect;
    return TPoint(r.Right - 1, (r.Top + r.Bottom) / 2);
  }
  TPoint HeaderMiddle(int column, int dx = 0) {
    const TTreeListViewInfo vi = Layout();
    const TRect r = Header(vi, column).HeaderRect;
    return TPoint((r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2);
  }
  std::vector<int> Widths() {
    std::vector<int> w;
    for (int c = 0; c < tl->GetColumnCount(); ++c) w.push_back(tl->GetHeaderWidth(c));
    return w;
  }
  TqzTreeListColumn* Col(const String& caption) {
    for (int c = 0; c < tl->GetColumnCount(); ++c)
      if (tl->GetColumn(c)->Caption() == caption) return tl->GetColumn(c);
    return nullptr;
  }
  String Order() {
    String s;
    const TTreeListViewInfo vi = Layout();
    for (const TTreeListHeaderInfo& h : vi.Headers)
      s += (s.empty() ? "" : ",") + tl->GetColumn(h.AbsoluteIndex)->Caption();
    return s;
  }

  TForm* form = nullptr;
  TCustomqzTreeListControl* tl = nullptr;
};

TEST_F(Drag, HeaderSizingSequencesMoveTheLineWithinItsLimits) {
  struct Case {
    const char* what;
    bool bands;               // bands shown: the band keeps its width
    int dx;                   // how far the mouse moves right from the edge
    bool escape;              // Esc before the release
    std::vector<int> widths;  // afterwards
  };
  const Case cases[] = {
      {"band follows its headers: 20 wider, the band grows", false, 20, false, {120, 100, 100}},
      {"band follows its headers: 30 narrower", false, -30, false, {70, 100, 100}},
      {"far left stops the line at the minimum width", false, -300, false, {21, 100, 100}},
      {"bands shown: the headers after it give the 20 pixels", true, 20, false, {120, 90, 90}},
      {"bands shown: the headers after it share 30 pixels", true, -30, false, {70, 115, 115}},
      {"bands shown: the line stops at the band's edge, the others keep their minimum", true, 400, false,
       {301, 20, 20}},
      {"Esc cancels: nothing changes", false, 40, true, {100, 100, 100}},
      {"a release where the press was changes nothing", true, 0, false, {100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetShowBands(c.bands);
    tl->Bands()->GetItem(0)->SetWidth(300);
    for (int col = 0; col < 3; ++col) tl->GetColumn(col)->SetWidth(100);
    ASSERT_EQ(Widths(), (std::vector<int>{100, 100, 100}));
    int fired = 0;
    tl->SetOnChangedColumnsWidth(TNotifyEvent::Function([&](TObject*) { ++fired; }, this));
    const TPoint edge = HeaderEdge(0);
    Press(edge);
    ASSERT_EQ(tl->State(), stHeaderSizing);
    ASSERT_TRUE(tl->SizingLineShown());
    Move(TPoint(edge.X + c.dx, edge.Y + 40));
    EXPECT_TRUE(tl->SizingLineOverlay()->Visible());
    EXPECT_EQ(tl->SizingLineOverlay()->Size().cx, 1) << "a header's line is one pixel wide";
    const TPoint line = tl->ScreenToClient(tl->SizingLineOverlay()->Position());
    EXPECT_EQ(line.X, tl->SizingLinePos());
    if (c.escape) tl->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    Release(TPoint(edge.X + c.dx, edge.Y + 40));
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_FALSE(tl->SizingLineOverlay()->Visible()) << "the line is gone after the release";
    EXPECT_EQ(Widths(), c.widths);
    EXPECT_EQ(fired, c.escape || c.dx == 0 ? 0 : 1) << "the changed-widths event fires once per applied sizing";
  }
}

// Bands of 150 pixels each, shown, with one column per band.
class BandDrag : public Drag {
 protected:
  void SetUp() override {
    Drag::SetUp();
    tl->SetShowBands(true);
    TqzTreeListBands* bands = tl->Bands();
    while (bands->Count() < 3) bands->Add();
    const char* names[] = {"A", "B", "C"};
    for (int b = 0; b < 3; ++b) {
      bands->GetItem(b)->SetCaption(names[b]);
      bands->GetItem(b)->SetWidth(150);
      tl->GetColumn(b)->SetBandIndex(b);
      tl->GetColumn(b)->SetColIndex(0);
    }
  }
  TPoint BandPoint(int visible, int dx = 0) {
    const TTreeListViewInfo vi = Layout();
    for (const TTreeListBandInfo& b : vi.Bands)
      if (b.Index == visible) return TPoint((b.BandRect.Left + b.BandRect.Right) / 2 + dx, (b.BandRect.Top + b.BandRect.Bottom) / 2);
    return TPoint();
  }
  String BandOrder() {
    String s;
    for (int v = 0; v < tl->Bands()->GetVisibleCount(); ++v)
      s += tl->Bands()->GetVisibleItem(v)->Caption();
    return s;
  }
  std::vector<int> BandWidths() {
    std::vector<int> w;
    for (int v = 0; v < tl->GetVisibleBandCount(); ++v) w.push_back(tl->GetBandDisplayWidth(v));
    return w;
  }
  // Press on a band or header, move past the threshold, then to the target and release there.
  void DragFromTo(TPoint from, TPoint to) {
    Press(from);
    Move(TPoint(from.X + 8, from.Y));
    Move(to);
    Release(to);
  }
};

TEST_F(BandDrag, BandSizingSharesTheWidth) {
  struct Case {
    const char* what;
    bool autoWidth;
    int band, dx;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"without auto width only the sized band changes", false, 0, 30, {180, 150, 150}},
      {"narrower down to the band's minimum", false, 1, -300, {150, 0, 150}},
      {"auto width: the bands to the right give the pixels proportionally", true, 0, 30, {190, 145, 145}},
      {"auto width: narrowing the last band widens those to its left", true, 2, -40, {180, 180, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetOptions(c.autoWidth ? tl->Options() + TqzTreeListOptions{aoAutoWidth}
                               : tl->Options() - TqzTreeListOptions{aoAutoWidth});
    for (int b = 0; b < 3; ++b) {
      tl->Bands()->GetItem(b)->SetWidth(150);
      tl->GetColumn(b)->SetWidth(150);
    }
    const std::vector<int> before = BandWidths();
    const TTreeListViewInfo vi = Layout();
    const TRect r = vi.Bands[static_cast<size_t>(c.band)].BandRect;
    const TPoint edge(r.Right - 2, (r.Top + r.Bottom) / 2);
    Press(edge);
    ASSERT_EQ(tl->State(), stBandSizing);
    EXPECT_EQ(tl->SizingLineOverlay()->Size().cx, 2) << "a band's line is two pixels wide";
    Move(TPoint(edge.X + c.dx, edge.Y));
    Release(TPoint(edge.X + c.dx, edge.Y));
    const std::vector<int> after = BandWidths();
    std::vector<int> expected = c.widths;
    // The line stops at the band's minimum; the band then is two pixels wider than its left + minimum.
    if (expected[1] == 0) expected[1] = tl->GetBandMinWidth(1) + 2;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(before.size(), 3u);
  }
}

TEST_F(BandDrag, PanelAndRowSizingChangeTheRowCountsAndTheRowHeight) {
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoBandPanelSizing, aoHeaderPanelSizing, aoRowSizing});
  tl->SetHeaderPanelMaxRowCount(4);
  TTreeListViewInfo vi = Layout();
  const int line = tl->BandLineHeight();
  const int row1 = vi.BandPanel.Top + tl->GetBandPanelRowsHeight(1), row2 = vi.BandPanel.Top + tl->GetBandPanelRowsHeight(2);
  const int middle = (row1 + row2) / 2;
  EXPECT_EQ(row2 - row1, line);
  struct Case {
    const char* what;
    int y;
    int rows;
  };
  const Case bandCases[] = {
      {"just below the middle of the second band row: 2 rows", middle + 1, 2},
      {"on the middle: 1 row", middle, 1},
      {"far below: the most rows", 1000, tl->GetBandMaxRowCount()},
  };
  for (const Case& c : bandCases) {
    SCOPED_TRACE(c.what);
    tl->SetBandRowCount(1);
    vi = Layout();
    const TPoint edge(vi.BandPanel.Left + 40, vi.BandPanel.Bottom - 1);
    Press(edge);
    ASSERT_EQ(tl->State(), stBandPanelSizing);
    Move(TPoint(edge.X, c.y));
    Release(TPoint(edge.X, c.y));
    EXPECT_EQ(tl->BandRowCount(), c.rows);
  }
  tl->SetBandRowCount(1);
  // The header panel: rows snap to the header row pitch.
  struct HeaderCase {
    const char* what;
    int rowsDown;  // header row pitches below the panel's top, plus a few pixels
    int rows;
  };
  const HeaderCase headerCases[] = {{"two pitches down: 2 header rows", 2, 2},
                                    {"three pitches: 3", 3, 3},
                                    {"up into the panel: at least 1", 0, 1}};
  for (const HeaderCase& c : headerCases) {
    SCOPED_TRACE(c.what);
    tl->SetHeaderPanelRowCount(1);
    vi = Layout();
    const TPoint edge(vi.HeaderPanel.Left + 40, vi.HeaderPanel.Bottom - 1);
    Press(edge);
    ASSERT_EQ(tl->State(), stHeaderPanelSizing);
    const TPoint to(edge.X, vi.HeaderPanel.Top + c.rowsDown * tl->HeaderRowPitch() + 3);
    Move(to);
    EXPECT_EQ(tl->SizingLinePos(), vi.HeaderPanel.Top + std::max(1, c.rowsDown) * tl->HeaderRowPitch())
        << "the line snaps to a row";
    EXPECT_EQ(tl->SizingLineOverlay()->Size().cy, 2);
    Release(to);
    EXPECT_EQ(tl->HeaderPanelRowCount(), c.rows);
  }
  tl->SetHeaderPanelRowCount(1);
  // A row's bottom edge in the indicator column sizes the default row height.
  tl->SetShowIndicator(true);
  vi = Layout();
  TqzTreeListNode* n0 = tl->GetItem(0);
  const TRect row = tl->GetNodeRect(n0);
  const int before = tl->DefaultRowHeight();
  const TPoint edge(vi.Indicator.Left + 3, row.Bottom - 2);
  Press(edge);
  ASSERT_EQ(tl->State(), stRowSizing);
  Move(TPoint(edge.X, row.Bottom + 10));
  Release(TPoint(edge.X, row.Bottom + 10));
  EXPECT_GT(tl->DefaultRowHeight(), before) << "a row dragged 10 pixels below its bottom";
  EXPECT_EQ(tl->GetNodeRect(n0).Bottom, row.Bottom + 10) << "the row ends at the line";
  const int taller = tl->DefaultRowHeight();
  Press(TPoint(edge.X, tl->GetNodeRect(n0).Bottom - 2));
  ASSERT_EQ(tl->State(), stRowSizing);
  Move(TPoint(edge.X, row.Top - 50));
  EXPECT_EQ(tl->SizingLinePos(), row.Top + tl->GetNodeRowHeight(n0, tl->MinimumRowSize(), true))
      << "the line stops at the smallest row";
  tl->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Release(TPoint(edge.X, row.Top - 50));
  EXPECT_EQ(tl->DefaultRowHeight(), taller) << "Esc keeps the height";
}

TEST_F(Drag, HeadersDroppedAtEveryKindOfPlace) {
  struct Case {
    const char* what;
    const char* column;
    std::function<TPoint()> target;
    TqzTreeListOptions add;
    std::function<void()> prepare;
    String order;
  };
  const auto rows = [&] { return TPoint(150, Layout().Rows.Top + 40); };
  const Case cases[] = {
      {"onto the right half of the last header: after it", "Name", [&] { return HeaderMiddle(2, 20); }, {}, nullptr,
       "Wert,Notiz,Name"},
      {"onto the right half of the middle one", "Name", [&] { return HeaderMiddle(1, 20); }, {}, nullptr, "Wert,Name,Notiz"},
      {"onto the left half of the first: before it", "Notiz", [&] { return HeaderMiddle(0, -20); }, {}, nullptr,
       "Notiz,Name,Wert"},
      {"onto the left half of the next header: nothing changes", "Name", [&] { return HeaderMiddle(1, -20); }, {}, nullptr,
       "Name,Wert,Notiz"},
      {"back onto itself: nothing changes", "Wert", [&] { return HeaderMiddle(1, 5); }, {}, nullptr, "Name,Wert,Notiz"},
      {"into the rows without customizing: nothing changes", "Wert", rows, {}, nullptr, "Name,Wert,Notiz"},
      {"into the rows with customizing: removed", "Wert", rows, {aoExtCustomizing}, nullptr, "Name,Notiz"},
      {"removed unless customizing is disabled", "Wert", rows, {aoExtCustomizing},
       [&] { Col("Wert")->SetDisableCustomizing(true); }, "Name,Wert,Notiz"},
      {"the last visible header is never removed", "Wert", rows, {aoExtCustomizing},
       [&] {
         Col("Name")->SetVisible(false);
         Col("Notiz")->SetVisible(false);
       },
       "Wert"},
      {"a drop the event refuses changes nothing", "Name", [&] { return HeaderMiddle(2, 20); }, {},
       [&] {
         tl->SetOnDragEndHeader(TTLDragEndHeaderEvent::Function(
             [](TObject*, TqzTreeListColumn*, TPoint, TqzHeaderPosInfo&, bool& accept) { accept = false; }, this));
       },
       "Name,Wert,Notiz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoExtCustomizing} + c.add);
    tl->SetOnDragEndHeader(nullptr);
    const char* names[] = {"Name", "Wert", "Notiz"};
    for (int i = 0; i < 3; ++i) {
      Col(names[i])->SetVisible(true);
      Col(names[i])->SetDisableCustomizing(false);
      Col(names[i])->SetIndex(i);
    }
    ASSERT_EQ(Order(), "Name,Wert,Notiz");
    if (c.prepare) c.prepare();
    int moved = -9, ended = -9;
    tl->SetOnColumnMoved(TTLColumnMovedEvent::Function([&](TObject*, int, int to) { moved = to; }, this));
    tl->SetOnEndDragColumn(TTLEndDragColumnEvent::Function(
        [&](TObject*, int, int, TqzTreeListColumn*, int& pos) { ended = pos; }, this));
    const TPoint from = HeaderMiddle(Col(c.column)->GetIndex());
    Press(from);
    Move(TPoint(from.X + 8, from.Y));
    ASSERT_EQ(tl->State(), stHeaderDragging);
    const TPoint to = c.target();
    Move(to);
    Release(to);
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_EQ(Order(), c.order);
    EXPECT_FALSE(tl->DropArrowsOverlay() && tl->DropArrowsOverlay()->Visible()) << "the arrows go with the drag";
    EXPECT_EQ(tl->DragImages(), nullptr) << "the drag image is freed";
    EXPECT_NE(ended, -9) << "with one band the end of every header drag is reported";
    EXPECT_NE(moved, -9) << "and the column counts as moved";
  }
}

TEST_F(Drag, TheDropArrowsAndTheDragImageShowInOverlaysThatTakeNoInput) {
  tl->SetArrowsColor(clLime);
  const TPoint from = HeaderMiddle(0);
  Press(from);
  Move(TPoint(from.X + 8, from.Y));
  ASSERT_EQ(tl->State(), stHeaderDragging);
  const TPoint to = HeaderMiddle(2, 20);
  Move(to);
  const TOverlayWindow* arrows = tl->DropArrowsOverlay();
  ASSERT_NE(arrows, nullptr);
  EXPECT_TRUE(arrows->Visible());
  const TTreeListViewInfo vi = Layout();
  const TTreeListHeaderInfo& target = Header(vi, 2);
  EXPECT_EQ(arrows->Position(), tl->ClientToScreen(TPoint(target.HeaderClipRect.Right - 5, target.HeaderRect.Top - 9)))
      << "the arrows point at the right edge of the target";
  EXPECT_EQ(arrows->Size(), (TSize{11, tl->HeaderRowPitch() + 18}));
  TBitmap picture;
  arrows->GetBitmap(&picture);
  const int b = picture.Height();
  EXPECT_EQ(picture.ScanLine(4)[5], 0xFF00FF00u) << "inside the downward arrow";
  EXPECT_EQ(picture.ScanLine(b - 4)[5], 0xFF00FF00u) << "inside the upward arrow";
  EXPECT_EQ(picture.ScanLine(0)[5], 0xFF000000u) << "the arrow's outline";
  EXPECT_EQ(picture.ScanLine(b / 2)[5] >> 24, 0u) << "between the arrows: see-through";
  // The drag image follows the mouse, and the mouse still reaches the tree list under it.
  ASSERT_NE(tl->DragImages(), nullptr);
  EXPECT_TRUE(tl->DragImages()->DragImageVisible());
  const TRect image = tl->DragImages()->DragImageRect();
  EXPECT_EQ(image.Width(), 100);
  EXPECT_EQ(image.Height(), tl->HeaderRowPitch());
  const TPoint screen = tl->ClientToScreen(to);
  EXPECT_TRUE(image.Contains(screen));
  EXPECT_EQ(WindowFromPoint(screen), tl->Handle()) << "the overlays take no input";
  EXPECT_EQ(WindowFromPoint(TPoint(arrows->Position().X + 5, arrows->Position().Y + 12)), tl->Handle());
  // Outside the header panel the delete cursor shows, and no arrows.
  Move(TPoint(150, vi.Rows.Top + 40));
  EXPECT_EQ(tl->DragShownCursor(), -1124);
  EXPECT_FALSE(arrows->Visible());
  // unless the drag-over event accepts the place.
  tl->SetOnDragOverHeader(TTLDragOverHeaderEvent::Function(
      [](TObject*, TqzTreeListColumn*, TPoint, bool& accept) { accept = true; }, this));
  Move(TPoint(150, vi.Rows.Top + 60));
  EXPECT_EQ(tl->DragShownCursor(), tl->Cursor());
  tl->SetOnDragOverHeader(nullptr);
  tl->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_FALSE(tl->DragImages());
  EXPECT_EQ(Order(), "Name,Wert,Notiz") << "Esc drops nothing";
}

TEST_F(BandDrag, BandsDroppedAtEveryKindOfPlace) {
  struct Case {
    const char* what;
    int band;  // visible index pressed
    std::function<TPoint()> target;
    TqzTreeListOptions add;
    std::function<void()> prepare;
    String order;
  };
  const auto rows = [&] { return TPoint(150, Layout().Rows.Top + 40); };
  const Case cases[] = {
      {"A onto the right half of C: last", 0, [&] { return BandPoint(2, 20); }, {}, nullptr, "BCA"},
      {"C onto the left half of A: first", 2, [&] { return BandPoint(0, -20); }, {}, nullptr, "CAB"},
      {"A onto the right half of B: between B and C", 0, [&] { return BandPoint(1, 20); }, {}, nullptr, "BAC"},
      {"A onto the left half of B, its neighbour: nothing changes", 0, [&] { return BandPoint(1, -20); }, {}, nullptr,
       "ABC"},
      {"B onto the right half of A, its neighbour: nothing changes", 1, [&] { return BandPoint(0, 20); }, {}, nullptr,
       "ABC"},
      {"below the band panel without customizing: stays", 1, rows, {}, nullptr, "ABC"},
      {"below the band panel with customizing: removed", 1, rows, {aoExtCustomizing}, nullptr, "AC"},
      {"not removed while its customizing is disabled", 1, rows, {aoExtCustomizing},
       [&] { tl->Bands()->GetItem(1)->SetDisableCustomizing(true); }, "ABC"},
      {"nothing goes before the left fixed band", 2, [&] { return BandPoint(0, -20); }, {},
       [&] { tl->Bands()->GetItem(0)->SetFixed(bfLeft); }, "ABC"},
      {"a drop the event refuses changes nothing", 0, [&] { return BandPoint(2, 20); }, {},
       [&] {
         tl->SetOnDragEndBand(TTLDragEndBandEvent::Function(
             [](TObject*, TqzTreeListBand*, TPoint, int, int, int&, bool& accept) { accept = false; }, this));
       },
       "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoExtCustomizing} + c.add);
    tl->SetOnDragEndBand(nullptr);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
      for (int b = 0; b < 3; ++b) {
        TqzTreeListBand* band = tl->Bands()->GetItem(b);
        if (band->Caption() != names[i]) continue;
        band->SetVisible(true);
        band->SetFixed(bfNone);
        band->SetDisableCustomizing(false);
        band->SetIndex(i);
      }
    ASSERT_EQ(BandOrder(), "ABC");
    if (c.prepare) c.prepare();
    const TPoint from = BandPoint(c.band);
    Press(from);
    ASSERT_EQ(tl->State(), stBandPressed);
    Move(TPoint(from.X + 8, from.Y));
    ASSERT_EQ(tl->State(), stBandDragging);
    const TPoint to = c.target();
    Move(to);
    Release(to);
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_EQ(BandOrder(), c.order);
    EXPECT_EQ(tl->DragImages(), nullptr);
  }
}

TEST_F(BandDrag, HeadersGoIntoOtherBandsAndNewRowsUnlessABandKeepsOnlyItsOwn) {
  auto place = [&](const char* caption) {
    TqzTreeListColumn* c = Col(caption);
    return IntToStr(tl->Bands()->GetVisibleIndex(c->BandIndex())) + "/" + IntToStr(c->RowIndex()) + "/" +
           IntToStr(c->ColIndex());
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<TPoint()> target;
    String place;
  };
  const Case cases[] = {
      {"onto the right half of a header of another band", nullptr, [&] { return HeaderMiddle(Col("Name")->GetIndex(), 20); },
       "0/0/1"},
      {"refused while the target band keeps only its own columns", [&] { tl->Bands()->GetItem(0)->SetOnlyOwnColumns(true); },
       [&] { return HeaderMiddle(Col("Name")->GetIndex(), 20); }, "2/0/0"},
      {"refused while its own band keeps only its own columns", [&] { tl->Bands()->GetItem(2)->SetOnlyOwnColumns(true); },
       [&] { return HeaderMiddle(Col("Name")->GetIndex(), 20); }, "2/0/0"},
      {"below a band's last header row: a new row", [&] { tl->SetHeaderPanelRowCount(2); },
       [&] {
         const TPoint p = HeaderMiddle(Col("Name")->GetIndex());
         return TPoint(p.X, p.Y + tl->HeaderRowPitch());
       },
       "0/1/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int b = 0; b < 3; ++b) tl->Bands()->GetItem(b)->SetOnlyOwnColumns(false);
    tl->SetHeaderPanelRowCount(1);
    Col("Notiz")->SetBandIndex(2);
    Col("Notiz")->SetRowIndex(0);
    ASSERT_EQ(place("Notiz"), "2/0/0");
    if (c.prepare) c.prepare();
    const TPoint start = HeaderMiddle(Col("Notiz")->GetIndex());
    Press(start);
    Move(TPoint(start.X + 8, start.Y));
    ASSERT_EQ(tl->State(), stHeaderDragging);
    const TPoint to = c.target();
    Move(to);
    Release(to);
    EXPECT_EQ(place("Notiz"), c.place);
  }
}

TEST_F(Drag, AHeaderDraggedToAnEdgeScrollsOnTheTimerUntilItLeavesTheEdge) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  for (int c = 0; c < 3; ++c) tl->GetColumn(c)->SetWidth(300);
  ASSERT_EQ(tl->LeftCoord(), 0);
  const TPoint from = HeaderMiddle(0);
  Press(from);
  Move(TPoint(from.X + 8, from.Y));
  ASSERT_EQ(tl->State(), stHeaderDragging);
  const TRect area = tl->GetScrollAreaRect();
  struct Step {
    const char* what;
    int x;            // client x of the mouse
    UInt64 wait;      // milliseconds on the clock
    int leftCoord;    // afterwards
  };
  const Step steps[] = {
      {"at the right edge: not before the first tick", area.Right - 5, 99, 0},
      {"one tick: 32 pixels", area.Right - 5, 1, 32},
      {"two more ticks", area.Right - 5, 200, 96},
      {"back in the middle: the timer stops", area.Left + 200, 500, 96},
      {"at the left edge: back", area.Left + 3, 100, 64},
      {"and on to the start, no further", area.Left + 3, 1000, 0},
  };
  int lastX = -1;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    // Every mouse move starts the timer anew; a resting mouse lets it run.
    if (st.x != lastX) Move(TPoint(st.x, from.Y));
    lastX = st.x;
    for (UInt64 t = 0; t < st.wait; t += 100) {
      clock.Advance(std::min<UInt64>(100, st.wait - t));
      ProcessTimers();
    }
    EXPECT_EQ(tl->LeftCoord(), st.leftCoord);
  }
  tl->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_FALSE(tl->HorzDragScrolling());
}

// A point on the expand button of a node's row.
TPoint ButtonPoint(TCustomqzTreeListControl* tl, TqzTreeListNode* n) {
  const TRect r = tl->GetNodeRect(n);
  const int y = (r.Top + r.Bottom) / 2;
  for (int x = r.Left; x < r.Right; ++x)
    if (tl->GetHitTestKind(x, y) == hkTreeButton) return TPoint(x + 2, y);
  return TPoint();
}

TEST_F(Drag, ANodeDragRestingOnAnExpandButtonExpandsAndWithCollapseTogglesTheNode) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  tl->SetDragMode(dmAutomatic);
  TqzTreeListNode* n3 = tl->GetItem(3);
  for (const char* name : {"n3a", "n3b"}) n3->AddChild()->SetString(0, name);
  struct Case {
    const char* what;
    TqzTreeListOptionsEx add;
    std::vector<std::pair<UInt64, bool>> waits;  // milliseconds waited, expanded afterwards
  };
  const Case cases[] = {
      {"expands after the wait and stays", {}, {{499, false}, {1, true}, {2000, true}}},
      {"with collapse: open, closed after twice the wait, open again", {aoDragCollapse},
       {{500, true}, {999, true}, {1, false}, {1000, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetOptionsEx(qzTLDefaultOptionsEx + c.add);
    n3->SetExpanded(false);
    TqzTreeListNode* begun = nullptr;
    tl->SetOnBeginDragNode(TTLNodeEvent::Function([&](TObject*, TqzTreeListNode* n) { begun = n; }, this));
    const TRect cell = tl->GetCellRect(tl->GetItem(0), 1);
    const TPoint from((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    Press(from);
    Move(TPoint(from.X + 8, from.Y));
    ASSERT_TRUE(tl->Dragging());
    HWND capture = GetCapture();
    ASSERT_NE(capture, nullptr);
    const TPoint button = ButtonPoint(tl, n3);
    ASSERT_NE(button.X, 0);
    At(button);
    const TPoint screen = tl->ClientToScreen(button);
    SendMessage(capture, WM_MOUSEMOVE, 0, MAKELPARAM(screen.X, screen.Y));
    EXPECT_EQ(tl->State(), stNodeDragging);
    EXPECT_EQ(begun, tl->GetItem(0));
    EXPECT_EQ(tl->ExpandCandidate(), n3);
    EXPECT_TRUE(tl->ExpandTimerActive());
    EXPECT_EQ(tl->FocusedNode(), n3) << "the focus follows the drag";
    for (const auto& [wait, expanded] : c.waits) {
      clock.Advance(wait);
      ProcessTimers();
      EXPECT_EQ(n3->Expanded(), expanded) << "after " << wait << " ms more";
    }
    SendMessage(GetCapture(), WM_LBUTTONUP, 0, MAKELPARAM(screen.X, screen.Y));
    EXPECT_FALSE(tl->Dragging());
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_EQ(tl->DraggedNode(), nullptr);
    EXPECT_FALSE(tl->ExpandTimerActive());
    const bool now = n3->Expanded();
    clock.Advance(5000);
    ProcessTimers();
    EXPECT_EQ(n3->Expanded(), now) << "nothing toggles after the drop";
  }
}

TEST_F(Drag, ANodeDragRestingOnTheLastFullRowScrollsDownOnTheTimer) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  tl->SetDragMode(dmAutomatic);
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoDragScroll});
  ASSERT_LT(tl->FullRows(), 30);
  const TRect cell = tl->GetCellRect(tl->GetItem(0), 1);
  const TPoint from((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  Press(from);
  Move(TPoint(from.X + 8, from.Y));
  ASSERT_TRUE(tl->Dragging());
  const int full = tl->FullRows();
  const TRect last = tl->GetNodeRect(tl->GetItem(full - 1));
  const TPoint rest = tl->ClientToScreen(TPoint(from.X, (last.Top + last.Bottom) / 2));
  SetCursorPos(rest.X, rest.Y);
  SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(rest.X, rest.Y));
  EXPECT_TRUE(tl->VertDragScrolling()) << "the last fully shown row starts the downward scroll";
  struct Step {
    UInt64 wait;
    int top;
  } steps[] = {{99, 0}, {1, 1}, {100, 2}, {100, 3}};
  for (const Step& st : steps) {
    clock.Advance(st.wait);
    ProcessTimers();
    EXPECT_EQ(tl->GetTopIndex(), st.top) << "after " << st.wait << " ms more";
  }
  SendMessage(GetCapture(), WM_LBUTTONUP, 0, MAKELPARAM(rest.X, rest.Y));
  EXPECT_FALSE(tl->VertDragScrolling());
  const int top = tl->GetTopIndex();
  clock.Advance(1000);
  ProcessTimers();
  EXPECT_EQ(tl->GetTopIndex(), top) << "nothing scrolls after the drop";
}

TEST_F(Drag, ARowDeletedWhileItIsSizedIsForgotten) {
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoRowSizing});
  tl->SetShowIndicator(true);
  const TTreeListViewInfo vi = Layout();
  TqzTreeListNode* n2 = tl->GetItem(2);
  const TRect row = tl->GetNodeRect(n2);
  const int before = tl->DefaultRowHeight();
  const TPoint edge(vi.Indicator.Left + 3, row.Bottom - 2);
  Press(edge);
  ASSERT_EQ(tl->State(), stRowSizing);
  delete n2;  // a data-aware grid reloading under the mouse does the same
  // The move and the release read no freed node (the address sanitizer
  // reports any such read); the limits are those of no row.
  Move(TPoint(edge.X, row.Bottom + 10));
  Release(TPoint(edge.X, row.Bottom + 10));
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_EQ(tl->DefaultRowHeight(), before);
}

TEST_F(Drag, TheMiddleButtonScrollsTowardsTheMouseUntilEscAClickOrItsRelease) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  ASSERT_NE(GetWindowLongPtr(tl->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "30 rows need the vertical scroll bar";
  struct Case {
    const char* what;
    int dy;      // how far the mouse goes down from the anchor
    int ticks;   // 20-ms ticks before the end
    UINT end;    // the message that ends the mode
    int lines;   // rows scrolled
  };
  const Case cases[] = {
      {"far below: speed 12, a line every tick", 100, 8, WM_KEYDOWN, 8},
      {"just outside the dead zone: speed 1, a line every 12 ticks", 15, 25, WM_KEYDOWN, 2},
      {"inside the dead zone: nothing", 5, 10, WM_KEYDOWN, 0},
      {"a second click ends it", 100, 3, WM_LBUTTONDOWN, 3},
      {"releasing the middle button after leaving the zone ends it", 100, 4, WM_MBUTTONUP, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetTopIndex(0);
    const TPoint anchor(200, 150);
    const TPoint moved(anchor.X, anchor.Y + c.dy);
    int ticks = 0;
    HWND helper = nullptr;
    helper = AllocateHWnd(TWndMethod::Function(
        [&](TMessage& m) {
          if (m.Msg == WM_APP) {
            At(moved);
            PostMessage(tl->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(moved.X, moved.Y));
            SetTimer(helper, 1, 20);
            clock.Advance(20);
          } else if (m.Msg == WM_TIMER) {
            if (++ticks == c.ticks) {
              KillTimer(helper, 1);
              PostMessage(tl->Handle(), c.end, c.end == WM_KEYDOWN ? VK_ESCAPE : 0, MAKELPARAM(moved.X, moved.Y));
            } else {
              clock.Advance(20);
            }
          }
        },
        this));
    PostMessage(helper, WM_APP, 0, 0);
    At(anchor);
    try {
      tl->Perform(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(anchor.X, anchor.Y));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message() << " after " << ticks << " ticks";
    }
    EXPECT_FALSE(tl->AnchorScrolling()) << "the mode has ended";
    EXPECT_NE(GetCapture(), tl->Handle()) << "and given the mouse back";
    EXPECT_EQ(tl->GetTopIndex(), c.lines);
    DeallocateHWnd(helper);
    MSG rest;
    while (PeekMessage(rest, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

TEST_F(BandDrag, KeepingTheDisplayedWidthsStoresTheAutoWidths) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoAutoWidth});
  const std::vector<int> shown = BandWidths();
  ASSERT_NE(shown[0], 150) << "auto width stretches the bands";
  tl->KeepDisplayedWidths();
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoAutoWidth});
  EXPECT_EQ(BandWidths(), shown) << "the stretched widths stay once auto width is off";
}

// A tree list whose node drags may copy.
class CopyingTree : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  bool CanDragCopy() override { return true; }
};

TEST_F(Drag, TheNodeDragCursorTellsOneFromSeveralAndCopyFromMove) {
  tl->SetVisible(false);
  auto* copy = new CopyingTree(form);
  copy->SetBounds(0, 0, 500, 300);
  copy->SetParent(form);
  copy->CreateColumn(TqzTreeListColumn::StaticClass());
  for (int i = 0; i < 5; ++i) copy->Add()->SetString(0, "k" + IntToStr(i));
  copy->SetOptions(copy->Options() + TqzTreeListOptions{aoMultiSelect});
  copy->SetDragMode(dmAutomatic);
  struct Case {
    const char* what;
    bool ctrl;
    bool several;
    TCursor cursor;
  };
  const Case cases[] = {
      {"one node", false, false, crDrag},
      {"several nodes", false, true, crMultiDrag},
      {"one node with Ctrl: copy", true, false, -1138},
      {"several nodes with Ctrl: copy", true, true, -1139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy->ClearSelection();
    if (c.several) copy->SelectNode(copy->GetItem(1), true);
    const TRect cell = copy->GetCellRect(copy->GetItem(0), 0);
    const TPoint from(cell.Left + 40, (cell.Top + cell.Bottom) / 2);
    const TPoint sFrom = copy->ClientToScreen(from);
    SetCursorPos(sFrom.X, sFrom.Y);
    copy->Perform(WM_LBUTTONDOWN, MK_LBUTTON | (c.several ? MK_CONTROL : 0), MAKELPARAM(from.X, from.Y));
    SetCursorPos(sFrom.X + 8, sFrom.Y);
    copy->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.X + 8, from.Y));
    ASSERT_TRUE(copy->Dragging());
    SetKeyState(VK_CONTROL, c.ctrl);
    const TRect other = copy->GetCellRect(copy->GetItem(3), 0);
    const TPoint to = copy->ClientToScreen(TPoint(other.Left + 40, other.Top + 2));
    SetCursorPos(to.X, to.Y);
    SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(to.X, to.Y));
    EXPECT_EQ(copy->DragCursor(), c.cursor);
    SetKeyState(VK_CONTROL, false);
    SendMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (copy->Dragging()) CancelDrag();
    EXPECT_FALSE(copy->Dragging());
  }
}

TEST_F(Drag, ADragFromAnotherControlIsTrackedAndExpandsNodesToo) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  TqzTreeListNode* n3 = tl->GetItem(3);
  n3->AddChild()->SetString(0, "n3a");
  auto* source = new TEdit(form);
  source->SetBounds(510, 0, 80, 20);
  source->SetParent(form);
  tl->SetOnDragOver(TDragOverEvent::Function(
      [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; }, this));
  source->BeginDrag(true);
  ASSERT_TRUE(source->Dragging());
  const TPoint button = tl->ClientToScreen(ButtonPoint(tl, n3));
  SetCursorPos(button.X, button.Y);
  SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(button.X, button.Y));
  EXPECT_NE(tl->ActiveDragObject(), nullptr) << "a foreign drag over the tree list is tracked";
  EXPECT_EQ(tl->ExpandCandidate(), n3);
  clock.Advance(500);
  ProcessTimers();
  EXPECT_TRUE(n3->Expanded());
  const TPoint away = source->ClientToScreen(TPoint(5, 5));
  SetCursorPos(away.X, away.Y);
  SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(away.X, away.Y));
  EXPECT_EQ(tl->ActiveDragObject(), nullptr) << "and forgotten when it leaves";
  EXPECT_EQ(tl->ExpandCandidate(), nullptr);
  CancelDrag();
}

TEST_F(Drag, ANodeDroppedOnANodeItOpenedBecomesItsLastChild) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  tl->SetDragMode(dmAutomatic);
  TqzTreeListNode* n0 = tl->GetItem(0);
  TqzTreeListNode* n3 = tl->GetItem(3);
  n3->AddChild()->SetString(0, "n3a");
  tl->SetOnDragOver(TDragOverEvent::Function(
      [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; }, this));
  tl->SetOnDragDrop(TDragDropEvent::Function(
      [&](TObject*, TObject*, int x, int y) {
        if (TqzTreeListNode* target = tl->GetNodeAt(x, y))
          if (TqzTreeListNode* dragged = tl->DraggedNode()) dragged->MoveTo(target, amLastChild);
      },
      this));
  const TRect cell = tl->GetCellRect(n0, 1);
  const TPoint from((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  Press(from);
  Move(TPoint(from.X + 8, from.Y));
  ASSERT_TRUE(tl->Dragging());
  const TPoint button = tl->ClientToScreen(ButtonPoint(tl, n3));
  SetCursorPos(button.X, button.Y);
  SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(button.X, button.Y));
  clock.Advance(500);
  ProcessTimers();
  ASSERT_TRUE(n3->Expanded()) << "the drag opened n3";
  SendMessage(GetCapture(), WM_LBUTTONUP, 0, MAKELPARAM(button.X, button.Y));
  EXPECT_EQ(n0->Parent(), n3);
  EXPECT_EQ(n3->GetCount(), 2);
  EXPECT_EQ(n3->GetItem(1), n0) << "dropped as the last child";
  String rows;
  for (TqzTreeListNode* n = tl->GetFirstNode(); n && rows.size() < 40; n = tl->GetNextVisibleNode(n))
    rows += n->GetString(0) + " ";
  EXPECT_EQ(rows.substr(0, 18), "n1 n2 n3 n3a n0 n4") << "the rows show it under n3";
  tl->SetTopIndex(0);
  EXPECT_EQ(tl->GetNodeRect(n0).Top, tl->GetNodeRect(n3->GetItem(0)).Bottom) << "laid out one row below n3a";
  EXPECT_EQ(tl->State(), stIdle);
}

}  // namespace
