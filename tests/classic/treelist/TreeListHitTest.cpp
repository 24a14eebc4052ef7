// Hit testing of the tree list: a table of points over one laid-out fixture,
// with the expected element taken from the measured layout.
#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"

namespace {

// A tree list that shows a group panel, a filter panel and footers under the
// children of top-level nodes, as descendants do.
class THitTestList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  int GetGroupPanelHeight() override { return 24; }
  bool IsFilterPanelVisible() override { return true; }
  bool IsLevelFooter(int Level) override { return Level == 0; }
};

class HitTest : public ::testing::Test {
 protected:
  HitTest() : tl(new THitTestList(nullptr)) {
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 500, 400);
    tl->BeginUpdate();
    tl->Bands()->Add();
    tl->SetShowBands(true);
    tl->SetShowIndicator(true);
    tl->SetShowFooter(true);
    tl->SetShowNewItemRow(true);
    tl->SetShowRowFooter(true);
    tl->SetOptions(tl->Options() + TqzTreeListOptions{aoColumnSizing, aoPreview});
    tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth, aoAutoCalcPreviewLines} +
                     TqzTreeListOptionsEx{aoBandSizing, aoBandPanelSizing, aoHeaderPanelSizing, aoRowSizing});
    tl->SetPreviewLines(1);
    tl->Bands()->GetItem(0)->SetWidth(150);
    tl->Bands()->GetItem(1)->SetWidth(200);
    for (auto [caption, width, band] : {std::tuple("A", 60, 0), std::tuple("B", 90, 0), std::tuple("C", 200, 1)}) {
      TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetCaption(caption);
      c->SetWidth(width);
      c->SetBandIndex(band);
    }
    tl->SetImages(&images);
    tl->SetStateImages(&stateImages);
    parent = tl->Add();
    parent->SetString(0, "parent");
    parent->SetStateIndex(0);
    child = parent->AddChild();
    child->SetString(0, "child");
    parent->SetExpanded(true);
    tl->EndUpdate();
  }
  ~HitTest() override { delete tl; }

  TCustomImageList images{nullptr, 16, 16};
  TCustomImageList stateImages{nullptr, 12, 12};
  THitTestList* tl;
  TqzTreeListNode* parent = nullptr;
  TqzTreeListNode* child = nullptr;
};

TEST_F(HitTest, EveryElementOfTheLayoutAnswersItsKind) {
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  ASSERT_EQ(vi.BandCount(), 2);
  ASSERT_EQ(vi.HeaderCount(), 3);
  ASSERT_EQ(vi.RowCount(), 2);
  ASSERT_FALSE(vi.GroupPanel.IsEmpty());
  ASSERT_FALSE(vi.NewItemRow.IsEmpty());
  ASSERT_FALSE(vi.Footer.IsEmpty());
  ASSERT_FALSE(vi.FilterPanel.IsEmpty());
  ASSERT_GT(vi.BandPanel.Height(), 8);
  ASSERT_GT(vi.HeaderPanel.Height(), 8);
  const TRect band0 = vi.Bands[0].BandRect, band1 = vi.Bands[1].BandRect;
  const TRect a = vi.Headers[0].HeaderRect, b = vi.Headers[1].HeaderRect, c = vi.Headers[2].HeaderRect;
  // The sizing edge of a panel's bottom reaches 4 pixels into what follows.
  const int bandY = vi.BandPanel.Top + 2, headerY = vi.HeaderPanel.Top + 6;
  const int row0 = vi.Rows.Top, row1 = row0 + vi.RowInfos[0].RowHeight;
  const int row1Bottom = row1 + vi.RowInfos[1].RowHeight;
  ASSERT_EQ(vi.RowInfos[1].FooterCount, 1) << "the last child carries a row footer";
  const int footerTop = row1Bottom - vi.RowInfos[1].FooterHeight;
  const int li = tl->LevelIndent();
  const int state = 12, image = 16;
  const int A = 0, B = 1, C = 2;

  struct Case {
    const char* what;
    int x, y;
    TTreeListHitKind kind;
    int band, column, row;
    TqzTreeListNode* node;
    int footerRow;
  } cases[] = {
      {"left of the client area", -1, 10, hkOutside, -1, -1, -1, nullptr, -1},
      {"below the client area", 10, vi.ClientRect.Bottom, hkOutside, -1, -1, -1, nullptr, -1},
      {"group panel", 100, vi.GroupPanel.Top + 2, hkGroupPanel, -1, -1, -1, nullptr, -1},
      {"band panel's bottom edge", band0.Left + 20, vi.BandPanel.Bottom - 2, hkBandPanelEdge, -1, -1, -1, nullptr, -1},
      {"band panel's edge below it", band0.Left + 20, vi.BandPanel.Bottom + 1, hkBandPanelEdge, -1, -1, -1, nullptr, -1},
      {"band corner", vi.BandCorner.Left + 2, bandY, hkBandCorner, -1, -1, -1, nullptr, -1},
      {"band", band0.Left + 20, bandY, hkBand, 0, -1, -1, nullptr, -1},
      {"band's right edge", band0.Right - 2, bandY, hkBandEdge, 0, -1, -1, nullptr, -1},
      {"next band's left part near the edge", band1.Left + 2, bandY, hkBandEdge, 0, -1, -1, nullptr, -1},
      {"second band", band1.Left + 20, bandY, hkBand, 1, -1, -1, nullptr, -1},
      {"just right of the last band", band1.Right + 2, bandY, hkBandEdge, 1, -1, -1, nullptr, -1},
      {"beside the band panel", band1.Right + 20, bandY, hkEmpty, -1, -1, -1, nullptr, -1},
      {"top of the header panel: the band panel's edge", a.Left + 20, vi.HeaderPanel.Top + 2, hkBandPanelEdge, -1,
       -1, -1, nullptr, -1},
      {"header panel's bottom edge", a.Left + 20, vi.HeaderPanel.Bottom - 2, hkHeaderPanelEdge, -1, -1, -1, nullptr,
       -1},
      {"header corner", vi.HeaderCorner.Left + 2, headerY, hkHeaderCorner, -1, -1, -1, nullptr, -1},
      {"header", a.Left + 20, headerY, hkHeader, 0, A, -1, nullptr, -1},
      {"header's edge", a.Right - 2, headerY, hkHeaderEdge, 0, A, -1, nullptr, -1},
      {"next header near the edge", b.Left + 2, headerY, hkHeaderEdge, 0, A, -1, nullptr, -1},
      {"last header of a band: the band's edge", b.Right - 2, headerY, hkBandEdge, 0, -1, -1, nullptr, -1},
      {"first header of the next band: the band's edge", c.Left + 2, headerY, hkBandEdge, 0, -1, -1, nullptr, -1},
      {"header of the second band", c.Left + 20, headerY, hkHeader, 1, C, -1, nullptr, -1},
      {"header panel beside the headers", c.Right + 20, headerY, hkEmpty, -1, -1, -1, nullptr, -1},
      {"new-item row", b.Left + 10, vi.NewItemRow.Top + 6, hkNewItemRow, 0, B, -1, nullptr, -1},
      {"indicator", vi.Indicator.Left + 2, row0 + 6, hkIndicator, -1, -1, 0, parent, -1},
      {"row's bottom edge at the indicator", vi.Indicator.Left + 2, row1 - 1, hkRowEdge, -1, -1, 0, parent, -1},
      {"next row's top at the indicator", vi.Indicator.Left + 2, row1 + 1, hkRowEdge, -1, -1, 0, parent, -1},
      {"below the last row at the indicator", vi.Indicator.Left + 2, row1Bottom + 1, hkRowEdge, -1, -1, 1, child, -1},
      {"footer", a.Left + 20, vi.Footer.Top + 4, hkFooter, 0, A, -1, nullptr, -1},
      {"footer of the second band", c.Left + 20, vi.Footer.Top + 4, hkFooter, 1, C, -1, nullptr, -1},
      {"filter panel", 100, vi.FilterPanel.Top + 2, hkFilterPanel, -1, -1, -1, nullptr, -1},
      {"expand button", vi.Rows.Left + li / 2, row0 + 6, hkTreeButton, -1, -1, 0, parent, -1},
      {"state image", vi.Rows.Left + li + state / 2, row0 + 6, hkStateImage, -1, -1, 0, parent, -1},
      {"node image", vi.Rows.Left + li + state + image / 2, row0 + 6, hkNodeImage, -1, -1, 0, parent, -1},
      {"child's indentation", vi.Rows.Left + li / 2, row1 + 6, hkTreeIndent, -1, -1, 1, child, -1},
      {"child's node image", vi.Rows.Left + 2 * li + image / 2, row1 + 6, hkNodeImage, -1, -1, 1, child, -1},
      {"cell", b.Left + 10, row0 + 6, hkCell, 0, B, 0, parent, -1},
      {"cell of the second band", c.Left + 10, row0 + 6, hkCell, 1, C, 0, parent, -1},
      {"right of the last cell", vi.DataRight + 2, row0 + 6, hkRowEnd, -1, -1, 0, parent, -1},
      {"preview line", b.Left + 10, row1 - 4, hkPreview, -1, -1, 0, parent, -1},
      {"row footer", b.Left + 10, footerTop + 2, hkRowFooter, 0, B, 1, child, 0},
      {"rows area below the rows", b.Left + 10, row1Bottom + 10, hkEmpty, -1, -1, -1, nullptr, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TTreeListHitData hit;
    tl->GetHitInfo(TPoint(k.x, k.y), hit);
    EXPECT_EQ(hit.X, k.x);
    EXPECT_EQ(hit.Y, k.y);
    EXPECT_EQ(int(hit.Kind), int(k.kind));
    EXPECT_EQ(hit.Band, k.band);
    EXPECT_EQ(hit.Column, k.column);
    EXPECT_EQ(hit.Row, k.row);
    EXPECT_EQ(hit.Node, k.node);
    EXPECT_EQ(hit.FooterRow, k.footerRow);
    EXPECT_EQ(int(tl->GetHitTestKind(k.x, k.y)), int(k.kind));
    EXPECT_EQ(tl->GetNodeAt(k.x, k.y), k.node);
  }
}

// Without the sizing options the edges belong to the element they lie on.
TEST_F(HitTest, EdgesNeedTheirSizingOptions) {
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoColumnSizing});
  tl->SetOptionsEx(tl->OptionsEx() -
                   TqzTreeListOptionsEx{aoBandSizing, aoBandPanelSizing, aoHeaderPanelSizing, aoRowSizing});
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect band0 = vi.Bands[0].BandRect, a = vi.Headers[0].HeaderRect;
  const int row1 = vi.Rows.Top + vi.RowInfos[0].RowHeight;
  struct Case {
    const char* what;
    int x, y;
    TTreeListHitKind kind;
  } cases[] = {
      {"band panel's bottom", band0.Left + 20, vi.BandPanel.Bottom - 2, hkBand},
      {"band's right edge", band0.Right - 2, vi.BandPanel.Top + 2, hkBand},
      {"header panel's bottom", a.Left + 20, vi.HeaderPanel.Bottom - 2, hkHeader},
      {"header's edge", a.Right - 2, vi.HeaderPanel.Top + 2, hkHeader},
      {"row's bottom at the indicator", vi.Indicator.Left + 2, row1 - 1, hkIndicator},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(int(tl->GetHitTestKind(k.x, k.y)), int(k.kind));
  }
}

}  // namespace

namespace {

TEST_F(HitTest, HeaderButtonPartsAndHotHeaders) {
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect a = vi.Headers[0].HeaderRect;
  const int y = (a.Top + a.Bottom) / 2;
  struct Case {
    const char* what;
    int x, y, part;
  } cases[] = {
      {"on the caption", a.Left + 10, y, 1},
      {"on the button's left edge", a.Right - 2 - 15, y, 2},
      {"left of the button", a.Right - 2 - 16, y, 1},
      {"in the margin right of the button", a.Right - 1, y, 1},
      {"in the margin above the button", a.Right - 5, a.Top, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int part = 0;
    EXPECT_TRUE(tl->IsHeaderButtonHit(k.x, k.y, part, 0));
    EXPECT_EQ(part, k.part);
  }
  // Hot tracking takes a header with the part under the mouse.
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoHotTrack});
  TTreeListHitData hit;
  tl->GetHitInfo(TPoint(a.Right - 8, y), hit);
  ASSERT_EQ(int(hit.Kind), int(hkHeader));
  tl->UpdateHotTrack(hit);
  EXPECT_EQ(tl->HotTrackInfo().Column, 0);
  EXPECT_EQ(tl->HotTrackInfo().HeaderPart, 2);
  EXPECT_EQ(tl->HotTrackInfo().Node, nullptr);
  tl->GetHitInfo(TPoint(vi.Headers[1].HeaderRect.Left + 10, y), hit);
  tl->UpdateHotTrack(hit);
  EXPECT_EQ(tl->HotTrackInfo().Column, 1);
  EXPECT_EQ(tl->HotTrackInfo().HeaderPart, 1);
  tl->UpdateHotTrack(TTreeListHitData());
  EXPECT_EQ(tl->HotTrackInfo().Column, -1);
}

}  // namespace
