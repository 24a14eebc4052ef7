// The layout of a table-like view: parts stacked above and below the
// records, the navigator at the left end of the horizontal scroll bar,
// scrolling by records that keeps the record view infos that stay, and the
// no-data text and a data cell painted on a raster bitmap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/kvDataStorage.h"
#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridLevel.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "tests/grid/GridTestLayouts.h"
#include "tests/grid/GridTestPaint.h"

namespace {

using namespace gridtest;

class TPart : public TkvCustomGridPartViewInfo {
  DECLARE_CLASS(TPart, TkvCustomGridPartViewInfo)
 public:
  TPart(TkvCustomGridTableViewInfo* AViewInfo, TkvGridPartAlignment AAlignment, int AHeight)
      : TkvCustomGridPartViewInfo(AViewInfo), alignment(AAlignment), height(AHeight) {}
  TkvGridPartAlignment alignment;
  int height;
  bool visible = true;
  TClass GetHitTestClass() override { return TkvGridViewNoneHitTest::StaticClass(); }
  TkvGridPartAlignment GetPartAlignment() override { return alignment; }
  bool IsFullWidth() override { return true; }
  bool IsHorzScrollable() override { return false; }
  int CalculateHeight() override { return height; }
  bool GetVisible() override { return visible; }
};
IMPLEMENT_CLASS(TPart)

TEST_F(LayoutFixture, TopPartsStackDownAndBottomPartsUpInTheOrderTheyRegistered) {
  auto* a = new TPart(Info(), gpaTop, 10);
  auto* b = new TPart(Info(), gpaTop, 20);
  auto* c = new TPart(Info(), gpaBottom, 5);
  auto* d = new TPart(Info(), gpaBottom, 7);
  std::unique_ptr<TPart> owned[] = {std::unique_ptr<TPart>(a), std::unique_ptr<TPart>(b),
                                    std::unique_ptr<TPart>(c), std::unique_ptr<TPart>(d)};
  struct Case {
    const char* what;
    std::function<void()> change;
    int aTop, bTop, recordsTop, recordsBottomFromEnd, dTopFromEnd, cTopFromEnd;
  };
  const Case cases[] = {
      {"A above B, B directly above the records; C lowest, D directly below the records", [] {}, 0, 10, 30, 12, 12, 5},
      {"a hidden part takes no room", [b] { b->visible = false; }, 0, 10, 10, 12, 12, 5},
      {"moved to the front, B is outermost", [a, b] { b->visible = true; b->SetPartIndex(0); }, 20, 0, 30, 12, 12,
       5},
  };
  for (const Case& c_ : cases) {
    SCOPED_TRACE(c_.what);
    c_.change();
    Layout();
    const TRect client = SiteClient();
    EXPECT_EQ(a->Bounds(), TRect(client.Left, client.Top + c_.aTop, client.Right, client.Top + c_.aTop + 10));
    if (b->visible) {
      EXPECT_EQ(b->Bounds(), TRect(client.Left, client.Top + c_.bTop, client.Right, client.Top + c_.bTop + 20));
    } else {
      EXPECT_TRUE(b->Bounds().IsEmpty());
    }
    EXPECT_EQ(d->Bounds(), TRect(client.Left, client.Bottom - c_.dTopFromEnd, client.Right,
                                 client.Bottom - c_.dTopFromEnd + 7));
    EXPECT_EQ(c->Bounds(), TRect(client.Left, client.Bottom - c_.cTopFromEnd, client.Right, client.Bottom));
    TRect records;
    Info()->RecordsViewInfo()->GetContentBounds(records);
    EXPECT_EQ(records, TRect(client.Left, client.Top + c_.recordsTop, client.Right,
                             client.Bottom - c_.recordsBottomFromEnd));
    EXPECT_EQ(Info()->GetNonRecordsAreaHeight(false), c_.recordsTop + 12);
  }
  // Beside the view info's own filter box.
  const int count = Info()->PartCount();
  owned[1].reset();
  EXPECT_EQ(Info()->PartCount(), count - 1) << "a part freed leaves the list";
}

TEST_F(LayoutFixture, TheNavigatorEndsItsOffsetBeforeTheScrollBarWhichStartsAfterIt) {
  struct Case {
    bool navigator;
    int offset;
  };
  for (const Case& c : {Case{true, 50}, Case{true, 0}, Case{false, 50}}) {
    SCOPED_TRACE(testing::Message() << "navigator " << c.navigator << ", offset " << c.offset);
    view->Options()->SetNavigator(c.navigator);
    view->Options()->SetNavigatorOffset(c.offset);
    Layout();
    ASSERT_TRUE(Site()->IsHScrollBarVisible());
    const TRect client = SiteClient();
    const TRect bar = Site()->HScrollBar()->BoundsRect();
    const TPoint inRow(client.Left + 2, bar.Top + 2);
    TkvCustomGridHitTest* hitTest = Info()->GetHitTest(inRow);
    if (!c.navigator) {
      EXPECT_EQ(bar.Left, client.Left) << "the bar keeps its full length";
      EXPECT_NE(hitTest->GetHitTestCode(), kvghtNavigator);
      continue;
    }
    const int width = Info()->NavigatorSize().X;
    EXPECT_GT(width, 0);
    EXPECT_EQ(Info()->NavigatorSiteViewInfo()->Bounds(),
              TRect(client.Left, bar.Top, client.Left + width + c.offset, bar.Bottom));
    EXPECT_EQ(Info()->NavigatorArea(), TRect(client.Left, bar.Top, client.Left + width, bar.Bottom));
    EXPECT_EQ(bar.Left, client.Left + width + c.offset);
    EXPECT_EQ(Info()->NavigatorViewInfo()->ButtonInfos(0)->Bounds.Left, client.Left);
    EXPECT_EQ(hitTest->GetHitTestCode(), kvghtNavigator);
  }
  view->Options()->SetNavigatorOffset(-5);
  EXPECT_EQ(view->Options()->NavigatorOffset(), 0);

  // A button pressed stays pressed while the view infos are made anew.
  view->Options()->SetNavigator(true);
  Layout();
  TkvNavigatorViewInfo* navigator = Info()->NavigatorViewInfo();
  int enabled = 0;
  while (enabled < navigator->ButtonInfoCount() && !navigator->ButtonInfos(enabled)->Enabled) ++enabled;
  ASSERT_LT(enabled, navigator->ButtonInfoCount());
  const TRect button = navigator->ButtonInfos(enabled)->Bounds;
  navigator->MouseDown(button.Left + 2, button.Top + 2);
  ASSERT_NE(navigator->PressedInfo(), nullptr);
  Info()->RecreateViewInfos();
  EXPECT_EQ(Info()->NavigatorViewInfo(), navigator);
  EXPECT_NE(navigator->PressedInfo(), nullptr);
  navigator->MouseUp(-1, -1);
}

TEST_F(LayoutFixture, ScrollingByRecordsKeepsTheRecordViewInfosThatStayAndCalculatesOnlyTheNewOnes) {
  SetRecordCount(40);
  Layout();
  TkvCustomGridRecordsViewInfo* records = Info()->RecordsViewInfo();
  const TRect content = [&] {
    TRect r;
    records->GetContentBounds(r);
    return r;
  }();
  const int shown = records->Count();
  ASSERT_GT(shown, 3);
  ASSERT_EQ(records->VisibleCount(), content.Height() / kRowHeight);
  auto snapshot = [&] {
    std::vector<TRowViewInfo*> items;
    for (int i = 0; i < records->Count(); ++i) items.push_back(static_cast<TRowViewInfo*>(records->Items(i)));
    return items;
  };
  auto* controller = static_cast<TkvCustomGridTableController*>(view->Controller());

  struct Case {
    int topRecord, delta;
  };
  for (const Case& c : {Case{2, 2}, Case{1, -1}}) {
    SCOPED_TRACE(testing::Message() << "by " << c.delta);
    const std::vector<TRowViewInfo*> before = snapshot();
    for (TRowViewInfo* item : before) item->calculations = 0;
    controller->SetTopRecordIndexValue(c.topRecord);
    Info()->Offset(c.delta, 0, 0);
    const std::vector<TRowViewInfo*> after = snapshot();
    ASSERT_EQ(int(after.size()), shown);
    const int kept = shown - std::abs(c.delta);
    for (int i = 0; i < kept; ++i) {
      const int from = c.delta > 0 ? i + c.delta : i, to = c.delta > 0 ? i : i - c.delta;
      EXPECT_EQ(after[to], before[from]) << "position " << to << " is the same object";
      EXPECT_EQ(after[to]->calculations, 0) << "and was not calculated again";
      EXPECT_EQ(after[to]->Bounds().Top, content.Top + to * kRowHeight);
      EXPECT_EQ(after[to]->GridRecord()->Index(), c.topRecord + to);
    }
    for (int to : c.delta > 0 ? std::vector<int>{shown - 2, shown - 1} : std::vector<int>{0}) {
      EXPECT_EQ(after[to]->calculations, 1) << "the new one at " << to;
      EXPECT_EQ(after[to]->Bounds().Top, content.Top + to * kRowHeight);
      EXPECT_EQ(after[to]->GridRecord()->Index(), c.topRecord + to);
      EXPECT_EQ(after[to]->GridRecord()->ViewInfo(), after[to]);
    }
  }

  // A delta not below the number of record view infos lays everything out anew.
  const std::vector<TRowViewInfo*> before = snapshot();
  controller->SetTopRecordIndexValue(1 + shown);
  Info()->Offset(shown, 0, 0);
  EXPECT_EQ(records->Items(0)->GridRecord()->Index(), 1 + shown);
  EXPECT_EQ(records->Items(0)->Bounds().Top, content.Top);
  EXPECT_FALSE(Info()->CanOffsetRecords(records->Count()));
  EXPECT_TRUE(Info()->CanOffsetRecords(records->Count() - 1));
}

TEST_F(LayoutFixture, APressOnTheExpandButtonTogglesTheRecordWithoutFocusingIt) {
  SetRecordCount(3);
  Layout();
  Site()->SetFocus();
  TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(1);
  auto* record = static_cast<TRowRecord*>(row->GridRecord());
  const TPoint onButton(row->Bounds().Left + 5, row->Bounds().Top + 5);
  const TPoint beside(row->Bounds().Left + 40, row->Bounds().Top + 5);
  ASSERT_EQ(row->ExpandButtonBounds(), TRect(2, kRowHeight + 3, 14, kRowHeight + 15));
  TkvCustomDataController* data = view->DataController();
  const int focusedBefore = data->GetFocusedRowIndex();

  struct Case {
    const char* what;
    TPoint at;
    TShiftState shift;
    int hitTestCode;
    bool expanded;
    int focusedRow;
  };
  const Case cases[] = {
      {"the button expands", onButton, TShiftState(), kvghtExpandButton, true, focusedBefore},
      {"and collapses again", onButton, TShiftState(), kvghtExpandButton, false, focusedBefore},
      {"a double click beside it changes no focus", beside, TShiftState{ssDouble}, kvghtRecord, false, focusedBefore},
      {"a press beside it focuses the record", beside, TShiftState(), kvghtRecord, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TkvCustomGridHitTest* hitTest = Info()->GetHitTest(c.at);
    ASSERT_EQ(hitTest->GetHitTestCode(), c.hitTestCode);
    EXPECT_EQ(static_cast<TkvGridRecordHitTest*>(hitTest)->GetRecord(), record);
    EXPECT_TRUE(row->MouseDown(hitTest, mbLeft, c.shift)) << "handled";
    EXPECT_EQ(record->expanded, c.expanded);
    EXPECT_EQ(data->GetFocusedRowIndex(), c.focusedRow);
  }
}

TEST_F(LayoutFixture, ARecordsAreaNearTheEndHoldsOnlyTheRecordsLeft) {
  SetRecordCount(3);
  auto* controller = static_cast<TkvCustomGridTableController*>(view->Controller());
  controller->SetTopRecordIndexValue(1);
  // Held at the top record given: the coordinate check would take it back
  // to the first record, as all three fit.
  Info()->SetCoordinateCheck(false);
  Layout();
  EXPECT_EQ(Info()->RecordsViewInfo()->Count(), 2);
  EXPECT_EQ(Info()->RecordsViewInfo()->MaxRecordCount(), 2);
  Info()->SetCalculateDown(false);
  EXPECT_EQ(Info()->RecordsViewInfo()->MaxRecordCount(), 2) << "upwards: the first record and the one above";
}

// ---------------------------------------------------------------------------
// Painting on a raster bitmap
// ---------------------------------------------------------------------------

// The site painted as on the screen.
struct PaintFixture : LayoutFixture {
  TBitmap bitmap;
  void PaintView() { PaintSite(Site(), bitmap); }
};

TEST_F(PaintFixture, WithoutRecordsTheNoDataTextIsCentredInTheRecordsArea) {
  struct Case {
    const char* text;
    bool shown;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"Leer", true}, Case{"", false}}) {
    SCOPED_TRACE(c.text ? c.text : "(default)");
    if (c.text) view->Options()->SetNoDataToDisplayInfoText(c.text);
    Layout();
    String text;
    Info()->GetNoDataInfoText(text);
    EXPECT_EQ(text, c.text ? String(c.text) : String("<No data to display>"));
    EXPECT_EQ(Info()->IsNoDataInfoTextVisible(), c.shown);
    PaintView();
    TRect area;
    Info()->GetNoDataInfoTextAreaBounds(area);
    const TRect middle(area.Left, area.Top + area.Height() / 2 - 8, area.Right, area.Top + area.Height() / 2 + 8);
    const TRect top(area.Left, area.Top, area.Right, area.Top + area.Height() / 2 - 12);
    EXPECT_EQ(HasInk(bitmap, middle, clWindow), c.shown) << "the text in the middle line";
    EXPECT_FALSE(HasInk(bitmap, top, clWindow)) << "nothing above it";
    EXPECT_EQ(PixelAt(bitmap, area.Left + 1, area.Top + 1), ColorToRGB(clWindow)) << "the background around it";
  }
  EXPECT_TRUE(view->Options()->IsNoDataToDisplayInfoTextStored()) << "an empty text is written";
  view->Options()->SetNoDataToDisplayInfoText("<No data to display>");
  EXPECT_FALSE(view->Options()->IsNoDataToDisplayInfoTextStored()) << "the default text is not written";
  SetRecordCount(1);
  Layout();
  EXPECT_FALSE(Info()->IsNoDataInfoTextVisible()) << "a record shown hides it";
}

TEST_F(PaintFixture, ADataCellPaintsItsValueThroughTheEditorAndTheFocusedOneItsFocusRectangle) {
  TkvCustomGridTableItem* item = view->Items(0);
  TkvCustomDataController* data = view->DataController();
  data->SetValueTypeClass(item->Index(), TkvStringValueType::StaticClass());
  item->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  SetRecordCount(3);
  for (int r = 0; r < 3; ++r) data->SetValue(r, item->Index(), Variant(r == 1 ? "Beta" : "Alpha"));
  view->OptionsSelection()->SetInvertSelect(false);
  static_cast<TkvCustomGridTableOptionsSelection*>(view->OptionsSelection())->SetHideFocusRectOnExit(false);
  data->ChangeFocusedRowIndex(1);
  view->SetFocusedItem(item);
  Layout();
  PaintView();

  auto cellOf = [&](int ARow) {
    return static_cast<TRowViewInfo*>(Info()->RecordsViewInfo()->Items(ARow))->cells.at(0).get();
  };
  TkvGridTableDataCellViewInfo* plain = cellOf(0);
  TkvGridTableDataCellViewInfo* focused = cellOf(1);
  EXPECT_EQ(plain->Text(), String()) << "the base's text stays empty";
  String text;
  plain->GetDisplayText(text);
  EXPECT_EQ(text, "Alpha") << "the edit view info's display text";
  focused->GetDisplayText(text);
  EXPECT_EQ(text, "Beta");
  EXPECT_FALSE(plain->ShowsFocusRect());
  EXPECT_TRUE(focused->ShowsFocusRect());

  const TRect p = plain->Bounds(), f = focused->Bounds();
  ASSERT_EQ(p, TRect(0, 0, 60, kRowHeight));
  ASSERT_EQ(f, TRect(0, kRowHeight, 60, 2 * kRowHeight));
  const TColorRef window = ColorToRGB(clWindow), black = ColorToRGB(clBlack);
  struct Pixel {
    const char* what;
    int x, y;
    TColorRef color;
  };
  // The focused grid draws the dotted frame: every other pixel from the corner.
  const Pixel pixels[] = {
      {"the plain cell's background at its corner", p.Left, p.Top, window},
      {"and right of its text", p.Right - 2, p.Top + p.Height() / 2, window},
      {"the focused cell's frame at its corner", f.Left, f.Top, black},
      {"a gap in the dotted top", f.Left + 1, f.Top, window},
      {"the next dot", f.Left + 2, f.Top, black},
      {"a dot of the left side", f.Left, f.Top + 2, black},
      {"inside the frame", f.Left + 1, f.Top + 1, window},
      {"right of the cell, no frame", f.Right, f.Top, window},
  };
  for (const Pixel& px : pixels) EXPECT_EQ(PixelAt(bitmap, px.x, px.y), px.color) << px.what;
  EXPECT_TRUE(HasInk(bitmap, TRect(p.Left + 2, p.Top + 2, p.Left + 30, p.Bottom - 2), clWindow))
      << "the value's text at the left of its cell";
  EXPECT_FALSE(HasInk(bitmap, TRect(p.Left + 40, p.Top + 1, p.Right - 1, p.Bottom - 1), clWindow));
  EXPECT_FALSE(Info()->IsNoDataInfoTextVisible());

  // With InvertSelect the record draws the focus across the row instead.
  view->OptionsSelection()->SetInvertSelect(true);
  Layout();
  EXPECT_FALSE(cellOf(1)->ShowsFocusRect());
  PaintView();
  EXPECT_EQ(PixelAt(bitmap, f.Right, f.Top), black) << "the row's frame goes on past the cell";
  view->Options()->SetFocusRect(false);
  Layout();
  PaintView();
  EXPECT_EQ(PixelAt(bitmap, f.Right, f.Top), window) << "no focus rectangle without FocusRect";
}

}  // namespace
