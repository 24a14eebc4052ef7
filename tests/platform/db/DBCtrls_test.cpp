// The lookup list on a shown form over a dataset of ten cities: the window of
// records around the located key, selection by click, keys and held mouse,
// scrolling that leaves the selection, the popup's window, and its painting.
#include "platform/db/DBCtrls.h"
#include "VectorDataSet.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
#include "tests/support/HeadlessGui.h"

namespace {

class LookupListTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartHeadlessGui("db_tests");
  }
  void SetUp() override {
    cities.AddDef("Id", ftInteger);
    cities.AddDef("Name", ftString, 20);
    cities.Open();
    const char* names[] = {"Aachen", "Bonn", "Celle", "Dessau", "Essen", "Fulda", "Gera", "Halle", "Jena", "Kiel"};
    for (int i = 0; i < 10; ++i) cities.AppendRecord({i + 1, names[i]});
    source.SetDataSet(&cities);
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 300, 300);
    list = new TDBLookupListBox(form.get());
    list->SetParent(form.get());
    list->SetRowCount(4);
    list->SetKeyField("Id");
    list->SetListField("Name;Id");
    list->OnClick = TNotifyEvent::Function([this](TObject*) { ++clicks; }, this);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { form.reset(); }

  std::vector<String> Rows() {
    std::vector<String> rows;
    for (int i = 0; i < list->RowCount(); ++i) rows.push_back(list->RowText(i));
    return rows;
  }
  LPARAM At(int row) { return PointToLParam(TPoint(5, row * list->ItemHeight() + 1)); }
  int SelectedId() { return VarIsNull(list->KeyValue()) ? 0 : list->KeyValue().AsInteger(); }

  TVectorDataSet cities;
  TDataSource source{nullptr};
  std::unique_ptr<TForm> form;
  TDBLookupListBox* list = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(LookupListTest, RowCountSizesTheListAndShowsTheFirstListField) {
  EXPECT_EQ(list->Height(), 4 * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(list->ClientHeight(), 4 * list->ItemHeight());
  list->SetKeyValue(3);
  list->SetListSource(&source);
  EXPECT_TRUE(list->ListActive());
  const std::vector<String> rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Celle"), rows.end()) << "the located key is in view";
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Celle");
  list->SetKeyValue(9);
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Jena");
  EXPECT_EQ(clicks, 0) << "setting the key is no user choice";
}

TEST_F(LookupListTest, WithoutAKnownKeyTheListStartsAtTheFirstRecordAndSelectsNothing) {
  for (const Variant& key : {Variant::Null(), Variant(42), Variant("kein Schlüssel")}) {
    cities.Last();
    list->SetListSource(nullptr);
    list->SetKeyValue(key);
    list->SetListSource(&source);
    EXPECT_EQ(Rows(), (std::vector<String>{"Aachen", "Bonn", "Celle", "Dessau"}));
    EXPECT_EQ(list->SelectedRow(), -1);
  }
}

TEST_F(LookupListTest, AMissingFieldRaisesOnAttachingAndLeavesTheListInactive) {
  list->SetListField("Einwohner");
  EXPECT_THROW(list->SetListSource(&source), EDatabaseError);
  EXPECT_FALSE(list->ListActive());
  list->SetListSource(nullptr);
  list->SetListField("Name");
  list->SetListSource(&source);
  EXPECT_TRUE(list->ListActive());
}

TEST_F(LookupListTest, ClickingARowChoosesItsKey) {
  list->SetListSource(&source);
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(2));
  list->Perform(WM_LBUTTONUP, 0, At(2));
  EXPECT_EQ(SelectedId(), 3);
  EXPECT_EQ(list->SelectedRow(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(list->Focused()) << "the list box takes the focus";
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 1000)));
  list->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, 1000)));
  EXPECT_EQ(SelectedId(), 4) << "below the rows counts as the last row";
  int doubles = 0;
  list->OnDblClick = TNotifyEvent::Function([&doubles](TObject*) { ++doubles; }, this);
  list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(0));
  list->Perform(WM_LBUTTONUP, 0, At(0));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(SelectedId(), 4) << "the second press of a double click chooses nothing itself";
}

TEST_F(LookupListTest, KeysMoveTheSelectionAndTheWindowFollowsIt) {
  list->SetListSource(&source);
  struct Step { Word key; int id; };
  const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_NEXT, 5}, {VK_END, 10}, {VK_PRIOR, 7}, {VK_UP, 6}, {VK_HOME, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    list->Perform(WM_KEYDOWN, s.key, 0);
    EXPECT_EQ(SelectedId(), s.id);
    EXPECT_GE(list->SelectedRow(), 0) << "the selected record stays in view";
  }
}

TEST_F(LookupListTest, WheelAndScrollBarMoveTheWindowButNotTheSelection) {
  list->SetKeyValue(1);
  list->SetListSource(&source);
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(list->RowText(0), "Bonn");
  EXPECT_EQ(list->SelectedRow(), -1) << "Aachen scrolled out of view";
  list->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(list->RowText(0), "Essen");
  list->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 6), 0);
  EXPECT_EQ(Rows(), (std::vector<String>{"Gera", "Halle", "Jena", "Kiel"}));
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(list->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 9);
  EXPECT_EQ(si.nPage, 4u);
  EXPECT_EQ(si.nPos, 6);
  list->Perform(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(list->RowText(0), "Fulda");
  list->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(SelectedId(), 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(LookupListTest, PopupIsAToolWindowThatFollowsTheHeldMouse) {
  auto popup = std::make_unique<TPopupDataList>(nullptr);
  popup->SetKeyField("Id");
  popup->SetListField("Name");
  popup->SetRowCount(3);
  EXPECT_FALSE(popup->Visible());
  popup->SetListSource(&source);
  popup->SetBounds(50, 50, 120, popup->Height());
  popup->HandleNeeded();
  EXPECT_EQ(popup->ClientHeight(), 3 * popup->ItemHeight());
  const NativeInt style = GetWindowLongPtr(popup->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_EQ(GetWindowLongPtr(popup->Handle(), GWL_EXSTYLE), NativeInt(WS_EX_TOOLWINDOW));
  EXPECT_EQ(popup->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
  popup->Show();
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_FALSE(popup->Focused());

  const int h = popup->ItemHeight();
  popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 1)));
  EXPECT_TRUE(popup->Tracking());
  EXPECT_FALSE(popup->Focused()) << "a popup never takes the focus";
  popup->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(5, 2 * h + 1)));
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3);
  popup->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(5, 3 * h + 5)));
  popup->Perform(WM_TIMER, 1);  // held below the list: it scrolls on
  EXPECT_EQ(popup->KeyValue().AsInteger(), 4);
  EXPECT_EQ(popup->RowText(2), "Dessau");
  popup->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, h + 1)));
  EXPECT_FALSE(popup->Tracking());
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3);
  popup->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint(5, 1)));
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3) << "without the button the mouse selects nothing";
}

TEST_F(LookupListTest, PaintsTheSelectedRowHighlighted) {
  list->SetColor(clWhite);
  list->SetKeyValue(2);
  list->SetListSource(&source);
  const int h = list->ItemHeight();
  const int row = list->SelectedRow();
  ASSERT_GE(row, 0);
  TBitmap image;
  image.SetSize(list->Width(), list->Height());
  list->PaintTo(image.Canvas()->Handle(), 0, 0);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  auto pixel = [&](int r) { return ColorToRGB(image.Canvas()->Pixels(list->ClientWidth() - 3 + edge, edge + r * h + h / 2)); };
  EXPECT_EQ(pixel(row), ColorToRGB(clHighlight));
  EXPECT_EQ(pixel(row == 0 ? 1 : 0), ColorToRGB(clWhite));
  int ink = 0;
  for (int x = edge; x < edge + 40; ++x)
    for (int y = edge + row * h; y < edge + row * h + h; ++y)
      ink += ColorToRGB(image.Canvas()->Pixels(x, y)) == ColorToRGB(clHighlightText) ? 1 : 0;
  EXPECT_GT(ink, 0) << "the name is written in the highlight text colour";
}
