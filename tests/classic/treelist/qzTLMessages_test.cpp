// Window messages of the tree list: the frame of each look and border, the
// sizing cursors, the designer's mouse test, the dialog codes, the parent's
// font reaching the band, header and preview fonts, the filter panel's close
// button, and the repaint helpers of single areas.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"

namespace {

class TPanelsList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  bool IsFilterPanelVisible() override { return filter; }
  bool filter = false;
};

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TPanelsList(form);
    tl->SetBounds(0, 0, 400, 300);
    tl->SetParent(form);
    tl->SetShowIndicator(true);
    tl->SetShowBands(true);
    tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoHeaderPanelSizing, aoRowSizing});
    for (int i = 0; i < 2; ++i) tl->CreateColumn(TqzTreeListColumn::StaticClass());
    for (int i = 0; i < 3; ++i) tl->Add();
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }

  TForm* form = nullptr;
  TPanelsList* tl = nullptr;
};

TEST_F(Messages, FramesOfTheLooksAndBorders) {
  tl->SetScrollBars(ssNone);
  struct Case {
    TBorderStyle border;
    TqzLookAndFeel look;
    int frame;  // pixels on each side
  } cases[] = {
      {bsSingle, lfStandard, GetSystemMetrics(SM_CXEDGE)},
      {bsSingle, lfFlat, 1},
      {bsSingle, lfUltraFlat, 1},
      {bsNone, lfStandard, 0},
      {bsNone, lfFlat, 0},
      {bsNone, lfUltraFlat, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "border " << c.border << ", look " << c.look);
    tl->SetBorderStyle(c.border);
    tl->SetLookAndFeel(c.look);
    tl->RecreateWnd();
    tl->HandleNeeded();
    EXPECT_EQ(GetWindowLongPtr(tl->Handle(), GWL_STYLE) & (WS_CLIPCHILDREN | WS_TABSTOP), WS_CLIPCHILDREN | WS_TABSTOP);
    EXPECT_EQ((GetWindowLongPtr(tl->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, c.border == bsSingle && c.look == lfStandard);
    EXPECT_EQ(tl->Width() - tl->ClientWidth(), 2 * c.frame);
    EXPECT_EQ(tl->Height() - tl->ClientHeight(), 2 * c.frame);
  }
}

TEST_F(Messages, TheFlatFramesAndTheBoxBetweenTheScrollBars) {
  tl->SetBorderStyle(bsSingle);
  for (int i = 0; i < 60; ++i) tl->Add();
  tl->GetColumn(0)->SetWidth(500);
  struct Case {
    TqzLookAndFeel look;
    int topLeft, bottomRight;  // system colours of the frame's corners
  } cases[] = {
      {lfFlat, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {lfUltraFlat, COLOR_BTNSHADOW, COLOR_BTNSHADOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    tl->SetLookAndFeel(c.look);
    tl->RecreateWnd();
    tl->HandleNeeded();
    ASSERT_TRUE(IsScrollBarVisible(tl->Handle(), SB_VERT));
    ASSERT_TRUE(IsScrollBarVisible(tl->Handle(), SB_HORZ));
    tl->Perform(WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(tl->Handle());
    const int w = tl->Width(), h = tl->Height();
    EXPECT_EQ(GetPixel(dc, 0, 0), ColorToRGB(GetSysColor(c.topLeft)));
    EXPECT_EQ(GetPixel(dc, w - 1, h - 1), ColorToRGB(GetSysColor(c.bottomRight)));
    EXPECT_EQ(GetPixel(dc, w - 3, h - 3), ColorToRGB(GetSysColor(COLOR_BTNFACE))) << "the box between the bars";
    ReleaseDC(tl->Handle(), dc);
  }
}

TEST_F(Messages, SizingCursorsOverEdges) {
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect header = vi.Headers[0].HeaderRect;
  struct Case {
    const char* what;
    TPoint at;
    TCursor cursor;
  } cases[] = {
      {"the right edge of a header", TPoint(header.Right - 2, header.Top + 4), crHSplit},
      {"the bottom edge of the header panel", TPoint(header.Left + 10, vi.HeaderPanel.Bottom - 2), crVSplit},
      {"the bottom edge of a row in the indicator", TPoint(vi.Indicator.Left + 3, vi.Rows.Top + tl->DefaultRowHeight() - 2),
       crVSplit},
      {"a cell", TPoint(header.Left + 20, vi.Rows.Top + 5), crDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetCursor(Screen->Cursors(crDefault));
    const TPoint screen = tl->ClientToScreen(c.at);
    tl->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
    tl->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(tl->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), Screen->Cursors(c.cursor));
  }
}

TEST_F(Messages, TheDesignerLeavesHeadersAndBandsToTheControl) {
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  auto ask = [&](TPoint p) { return tl->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(p.X, p.Y)); };
  const TRect header = vi.Headers[0].HeaderRect;
  EXPECT_EQ(ask(TPoint(header.Left + 10, header.Top + 4)), 1) << "a header";
  EXPECT_EQ(ask(TPoint(vi.Bands[0].BandRect.Left + 10, vi.BandPanel.Top + 4)), 1) << "a band";
  EXPECT_EQ(ask(TPoint(header.Left + 10, vi.Rows.Top + 5)), 0) << "a cell";
}

TEST_F(Messages, DialogCodes) {
  struct Case {
    TqzTreeListOptions options;
    TqzTreeListOptionsEx optionsEx;
    LRESULT code;
  } cases[] = {
      {qzTLDefaultOptions - TqzTreeListOptions{aoEditing}, qzTLDefaultOptionsEx, DLGC_WANTARROWS},
      {qzTLDefaultOptions, qzTLDefaultOptionsEx, DLGC_WANTARROWS | DLGC_WANTCHARS},
      {qzTLDefaultOptions - TqzTreeListOptions{aoEditing}, qzTLDefaultOptionsEx + TqzTreeListOptionsEx{aoAutoSearch},
       DLGC_WANTARROWS | DLGC_WANTCHARS},
      {qzTLDefaultOptions + TqzTreeListOptions{aoTabs}, qzTLDefaultOptionsEx,
       DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB},
  };
  for (const Case& c : cases) {
    tl->SetOptions(c.options);
    tl->SetOptionsEx(c.optionsEx);
    EXPECT_EQ(tl->Perform(WM_GETDLGCODE), c.code);
  }
  EXPECT_EQ(tl->Perform(WM_ERASEBKGND), 1) << "the control paints its whole area itself";
}

TEST_F(Messages, TheParentsFontReachesBandHeaderAndPreviewFonts) {
  ASSERT_TRUE(tl->ParentFont());
  TFont font;
  font.SetName("Liberation Serif");
  font.SetSize(13);
  font.SetStyle(TFontStyles{fsItalic});
  font.SetColor(clRed);
  form->SetFont(&font);
  EXPECT_EQ(tl->BandFont()->Size(), 13);
  EXPECT_EQ(tl->HeaderFont()->Name(), "Liberation Serif");
  EXPECT_EQ(tl->HeaderFont()->Color(), clRed);
  EXPECT_EQ(tl->PreviewFont()->Size(), 13);
  EXPECT_EQ(tl->PreviewFont()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(tl->PreviewFont()->Color(), clBlue) << "previews stay blue";
  EXPECT_TRUE(tl->ParentFont());
  tl->BandFont()->SetSize(8);
  EXPECT_FALSE(tl->ParentFont()) << "a font set by the user ends the following";
}

TEST_F(Messages, TheFilterCloseButton) {
  TRect r;
  tl->GetFilterCloseButtonRect(r);
  EXPECT_TRUE(r.IsEmpty()) << "no filter panel, no button";
  tl->filter = true;
  tl->LayoutChanged();
  TTreeListViewInfo vi;
  tl->CalcRectInfo(vi);
  ASSERT_FALSE(vi.FilterPanel.IsEmpty());
  tl->GetFilterCloseButtonRect(r);
  const int top = vi.FilterPanel.Top + (vi.FilterPanel.Height() - 11) / 2;
  EXPECT_EQ(r, TRect(vi.FilterPanel.Left + 3, top, vi.FilterPanel.Left + 15, top + 11));
  EXPECT_EQ(tl->GetHitTestKind(r.Left + 2, r.Top + 2), hkFilterPanel);
}

TEST_F(Messages, AChangedImageListLaysTheRowsOutAgain) {
  TCustomImageList images(nullptr, 16, 16);
  tl->SetImages(&images);
  const int before = tl->DefaultRowHeight();
  images.SetSize(32, 32);
  EXPECT_GE(tl->DefaultRowHeight(), 32);
  EXPECT_GT(tl->DefaultRowHeight(), before);
  tl->SetImages(nullptr);
  images.SetSize(48, 48);
  EXPECT_LT(tl->DefaultRowHeight(), 48) << "a list no longer used is not followed";
}

TEST_F(Messages, SwitchingTheNewItemRowOffGivesTheFocusBackToTheRows) {
  tl->SetShowNewItemRow(true);
  tl->SetNewItemRowActive(true);
  ASSERT_TRUE(tl->IsNewItemRowActive());
  tl->SetShowNewItemRow(false);
  EXPECT_FALSE(tl->IsNewItemRowActive());
  tl->SetNewItemRowActive(true);
  EXPECT_FALSE(tl->IsNewItemRowActive()) << "a hidden row takes no focus";
}

TEST_F(Messages, ASystemColourChangeRedrawsTheButtonBitmaps) {
  TBitmap* plus = qzTLButtonBitmap(true);
  ASSERT_NE(plus, nullptr);
  const int elements[] = {COLOR_BTNFACE};
  const Cardinal old[] = {static_cast<Cardinal>(ColorToRGB(clBtnFace))};
  const Cardinal colors[] = {0x00FF00u};
  tl->Perform(CM_SYSCOLORCHANGE);
  const TColor before = plus->Canvas()->Pixels(3, 3);
  SetSysColors(1, elements, colors);
  tl->Perform(CM_SYSCOLORCHANGE);
  const TColor after = plus->Canvas()->Pixels(3, 3);
  SetSysColors(1, elements, old);
  tl->Perform(CM_SYSCOLORCHANGE);
  EXPECT_NE(before, after);
}

// The button bitmaps are shared and drawn again only when a colour they are
// drawn in has changed: a list made after a change of any of those colours,
// without any message about it, still sees them in the new colours, and a list
// made after the colours came back sees the old picture again.
TEST_F(Messages, AListMadeAfterAColourChangeSeesTheButtonBitmapsInTheNewColours) {
  TBitmap* plus = qzTLButtonBitmap(true);
  ASSERT_NE(plus, nullptr);
  auto picture = [&] {
    std::vector<TColor> pixels;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) pixels.push_back(plus->Canvas()->Pixels(x, y));
    return pixels;
  };
  const std::vector<TColor> first = picture();
  struct Case {
    int element;
    int x, y;  // a pixel drawn in that colour
  } cases[] = {
      {COLOR_BTNFACE, 3, 3},      {COLOR_BTNTEXT, 4, 5},   {COLOR_BTNHIGHLIGHT, 0, 0},
      {COLOR_3DDKSHADOW, 11, 11}, {COLOR_BTNSHADOW, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.element);
    const int elements[] = {c.element};
    const Cardinal old[] = {static_cast<Cardinal>(GetSysColor(c.element))};
    const Cardinal changed[] = {0x00123456u};
    SetSysColors(1, elements, changed);
    delete new TPanelsList(form);
    EXPECT_EQ(static_cast<Cardinal>(plus->Canvas()->Pixels(c.x, c.y)), changed[0]);
    SetSysColors(1, elements, old);
    delete new TPanelsList(form);
    EXPECT_EQ(picture(), first);
  }
}

}  // namespace
