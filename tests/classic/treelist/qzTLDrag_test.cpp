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
#include "platform/rtl/SysUtils.h"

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

  void At(TPoint p) {
    const TPoint s = tl->ClientToScreen(p);
    SetCursorPos(s.X, s.Y);
  }
  void Press(TPoint p, WPARAM keys = 0) {
    At(p);
    tl->Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.X, p.Y));
  }
  void Move(TPoint p) {
    At(p);
    tl->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  }
  void Release(TPoint p) {
    At(p);
    tl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  }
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

}  // namespace
