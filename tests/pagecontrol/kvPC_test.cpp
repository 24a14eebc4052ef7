// The tab list, the visible-tab list, the tab control's layout, keys, mouse
// and selection, and the page control with its tab sheets, on a stub painter
// whose tabs are as long as their captions say.
#include "pagecontrol/kvPC.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "pagecontrol/kvPCGoDialog.h"
#include "tests/pagecontrol/RecordingThemes.h"
#include "tests/pagecontrol/RedImages.h"
#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/UxTheme.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/MouseMessages.h"

namespace {

// Tabs as long as the number in their caption (40 without one), 20 high.
class TStubPainter : public TkvPCStandardPainter {
  DECLARE_CLASS(TStubPainter, TkvPCStandardPainter)
 public:
  using TkvPCStandardPainter::TkvPCStandardPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 50; }
  static String GetStyleName(TkvPCPainterClass) { return "Stub"; }
  static inline Integer Spacing = 0;
  Integer CalculateTabNormalWidth(TkvTab* ATab) override {
    String digits;
    for (char c : ATab->Caption())
      if (c >= '0' && c <= '9') digits += c;
    return StrToIntDef(digits, 40);
  }
  Integer CalculateTabNormalHeight() override { return 20; }
  Integer GetMinTabNormalWidth(Integer) override { return 10; }
  void GetTabsSpacing(TkvPCPair& ASpacing) override { ASpacing = {Spacing, 0}; }
  void DrawTab(Integer) override {}
};
IMPLEMENT_CLASS(TStubPainter)

// The same tabs under a button style: pressed before selected, Ctrl multi-selects.
class TPressingStubPainter : public TStubPainter {
  DECLARE_CLASS(TPressingStubPainter, TStubPainter)
 public:
  using TStubPainter::TStubPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 51; }
  static int GetStyleKind(TkvPCPainterClass) { return 1; }
};
IMPLEMENT_CLASS(TPressingStubPainter)

struct TEventLog {
  std::vector<String> Items;
  bool AllowChange = true;
  void Changing(TObject*, bool& Allow) {
    Items.push_back("changing");
    Allow = AllowChange;
  }
  void Change(TObject*) { Items.push_back("change"); }
  void PageChanging(TObject*, TkvTabSheet* Page, bool& Allow) {
    Items.push_back("pagechanging " + (Page ? Page->Caption() : String("nil")));
    Allow = AllowChange;
  }
  String Joined() const {
    String s;
    for (const String& i : Items) s += (s.empty() ? "" : ", ") + i;
    return s;
  }
};

class kvTabControlTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock(&Clock);
    RegisterPCPainterClass(TStubPainter::StaticClass());
    RegisterPCPainterClass(TPressingStubPainter::StaticClass());
    TStubPainter::Spacing = 0;
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 600, 400);
    Control = new TkvTabControl(Form);
    Control->SetParent(Form);
    Control->SetStyle(50);
    Control->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    delete Form;
    UnregisterPCPainterClass(TPressingStubPainter::StaticClass());
    UnregisterPCPainterClass(TStubPainter::StaticClass());
    SetClock(nullptr);
  }
  void AddTabs(std::initializer_list<const char*> ACaptions) {
    for (const char* c : ACaptions) Control->Tabs()->Add(c);
  }
  void ShowForm() {
    Form->Show();
    Application->ProcessMessages();
  }
  std::vector<Integer> Rows() const {
    std::vector<Integer> r;
    for (Integer v = 0; v < Control->VisibleTabs()->Count(); ++v) r.push_back(Control->VisibleTabs()->GetTab(v)->Row());
    return r;
  }
  TkvTab* Tab(Integer i) const { return Control->Tabs()->GetTab(i); }
  void Advance(UInt64 ms) {
    Clock.Advance(ms);
    Application->ProcessMessages();
  }
  TManualClock Clock{45000.0, 1000000};
  TForm* Form = nullptr;
  TkvTabControl* Control = nullptr;
};

String ErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

// ---------------------------------------------------------------------------
// Tabs and the visible-tab list
// ---------------------------------------------------------------------------

TEST_F(kvTabControlTest, TheFirstTabIsSelectedWithoutEventsAndImagesFollowTheIndexAtInsertion) {
  TEventLog log;
  Control->SetOnChanging(TkvTabChangingEvent(&log, &TEventLog::Changing));
  Control->SetOnChange(TNotifyEvent(&log, &TEventLog::Change));
  AddTabs({"A", "B"});
  EXPECT_EQ(Control->TabIndex(), 0);
  EXPECT_TRUE(log.Items.empty());
  EXPECT_EQ(Tab(1)->RawImageIndex(), 1);
  EXPECT_FALSE(Tab(1)->IsImageIndexStored());
  Control->Tabs()->Insert(0, "Z");
  EXPECT_EQ(Tab(2)->Index(), 2);
  EXPECT_EQ(Tab(2)->RawImageIndex(), 1);
  EXPECT_TRUE(Tab(2)->IsImageIndexStored()) << "the raw index no longer equals the tab's index";
  EXPECT_EQ(Tab(2)->ImageIndex(), -1) << "without an image list the effective image is none";
  Tab(2)->SetImageIndex(-7);
  EXPECT_EQ(Tab(2)->RawImageIndex(), -1);

  TkvTabControl loading(nullptr);
  loading.SetStyle(50);
  loading.BeginLoading();
  loading.Tabs()->Add("X");
  EXPECT_EQ(loading.TabIndex(), -1) << "while the form loads the first tab is not selected";
  loading.EndLoading();
}

TEST_F(kvTabControlTest, ATabControlHasNoScrollBarsNoBorderAndTheDefaultsOfItsProperties) {
  EXPECT_EQ(Control->HScrollBar(), nullptr) << "no scroll bars from the start";
  EXPECT_EQ(Control->VScrollBar(), nullptr);
  EXPECT_EQ(Control->BorderStyle(), kvcbsNone);
  TkvTabControl fresh(Form);
  EXPECT_EQ(fresh.HScrollBar(), nullptr);
  EXPECT_EQ(fresh.Width(), 289);
  EXPECT_EQ(fresh.Height(), 193);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_EQ(fresh.TabIndex(), -1);
  EXPECT_EQ(fresh.Options(), (TkvPCOptions{pcoGradient, pcoGradientClientArea, pcoRedrawOnResize}));
  EXPECT_EQ(fresh.NavigatorPosition(), npRightTop);
  EXPECT_EQ(fresh.Style(), 0);
  EXPECT_EQ(fresh.TabSlants()->Kind(), skSlant);
  EXPECT_EQ(fresh.TabSlants()->Positions(), TkvTabSlantPositions{spLeft});
}

TEST_F(kvTabControlTest, TheVisibleListFindsInsertionPointsAndFollowsVisibility) {
  AddTabs({"0", "1", "2", "3", "4", "5"});
  Tab(1)->SetVisible(false);
  Tab(4)->SetVisible(false);
  TkvVisibleTabList* list = Control->VisibleTabs();
  ASSERT_EQ(list->Count(), 4);
  const struct {
    Integer TabIndex;
    bool Found;
    Integer Position;
  } cases[] = {{0, true, 0}, {1, false, 1}, {2, true, 1}, {3, true, 2}, {4, false, 3}, {5, true, 3}, {9, false, 4}, {-1, false, 0}};
  for (const auto& c : cases) {
    Integer p = -7;
    EXPECT_EQ(list->Find(c.TabIndex, p), c.Found) << c.TabIndex;
    EXPECT_EQ(p, c.Position) << c.TabIndex;
  }
  EXPECT_EQ(list->IndexOf(4), -1);
  EXPECT_EQ(list->IndexOf(5), 3);
  list->Add(5);
  EXPECT_EQ(list->Count(), 4) << "never an index twice";
}

TEST_F(kvTabControlTest, BadIndexesRaiseTheListsTextsAndChangeNothing) {
  AddTabs({"A", "B", "C"});
  TkvTabs* tabs = Control->Tabs();
  const struct {
    std::function<void()> Action;
    const char* Text;
  } cases[] = {
      {[&] { tabs->GetTab(3); }, "TkvTabs.GetTab: Tab's index (3) out of bounds"},
      {[&] { (void)tabs->Strings(-1); }, "TkvTabs.Get: Tab's index (-1) out of bounds"},
      {[&] { tabs->SetStrings(5, "x"); }, "TkvTabs.GetTab: Tab's index (5) out of bounds"},
      {[&] { tabs->Insert(4, "x"); }, "TkvTabs.Insert: Tab's index (4) out of bounds"},
      {[&] { tabs->Delete(3); }, "TkvTabs.Delete: Tab's index (3) out of bounds"},
      {[&] { tabs->Move(0, 5); }, "TkvTabs.Move: Tab's index (5) out of bounds"},
      {[&] { tabs->Move(-1, 1); }, "TkvTabs.Move: Tab's index (-1) out of bounds"},
      {[&] { tabs->GetVisibleTab(3); }, "TkvTabs.GetVisibleTab: TabVisibleIndex (3) must be between 0 and 2"},
      {[&] { Control->VisibleTabs()->GetTab(-1); }, "TkvVisibleTabList.GetTab: TabVisibleIndex (-1) must be between 0 and 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Action), c.Text);
  EXPECT_EQ(tabs->Text(), "A\r\nB\r\nC\r\n") << "nothing moved";
  tabs->Clear();
  EXPECT_EQ(ErrorOf([&] { Control->VisibleTabs()->GetTab(0); }), "TkvVisibleTabList.GetTab: There are no visible tabs");
}

TEST_F(kvTabControlTest, TheImageListWrapperRefusesDrawingWithoutImagesOrOutsideThem) {
  TkvPCImageList* wrapper = Control->ImageList();
  TBitmap target;
  target.SetSize(20, 20);
  EXPECT_EQ(ErrorOf([&] { wrapper->Draw(target.Canvas(), 0, 0, true, clWhite, 0); }),
            "TkvPCImageList.Draw: BaseImages is not assigned");
  TImageList images(nullptr);
  AddRedImages(images, 2);
  Control->SetImages(&images);
  EXPECT_EQ(ErrorOf([&] { wrapper->Draw(target.Canvas(), 0, 0, true, clWhite, 5); }),
            "TkvPCImageList.Draw: Index (5) must be between 0 and 1");
  AddTabs({"A", "B", "C"});
  EXPECT_EQ(Tab(1)->ImageIndex(), 1);
  EXPECT_EQ(Tab(2)->ImageIndex(), -1) << "an index beyond the list gives no image";
  Control->SetImages(nullptr);
  EXPECT_EQ(Tab(1)->ImageIndex(), -1);
}

TEST_F(kvTabControlTest, FreeingATabRemovesItsLineAndMoveRenumbers) {
  AddTabs({"A", "B", "C", "D"});
  delete Tab(1);
  EXPECT_EQ(Control->Tabs()->Text(), "A\r\nC\r\nD\r\n");
  EXPECT_EQ(Tab(1)->Index(), 1);
  Control->Tabs()->Move(0, 2);
  EXPECT_EQ(Control->Tabs()->Text(), "C\r\nD\r\nA\r\n");
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(Tab(i)->Index(), i);
  Control->Tabs()->Move(1, 1);
  EXPECT_EQ(Control->Tabs()->Text(), "C\r\nD\r\nA\r\n");
}

TEST_F(kvTabControlTest, SelectedMultiplesOnlyUnderAButtonStyle) {
  AddTabs({"A", "B", "C"});
  Tab(2)->SetSelected(true);
  EXPECT_FALSE(Tab(2)->Selected()) << "a tab-like style selects only the TabIndex tab";
  Tab(0)->SetSelected(true);
  EXPECT_TRUE(Tab(0)->Selected());
  Control->SetStyle(51);
  Tab(2)->SetSelected(true);
  EXPECT_TRUE(Control->MultiSelect()) << "a second selected tab turns multi-selection on";
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TEST_F(kvTabControlTest, MultiLineRowsAreBrokenAndBalanced) {
  const struct {
    Integer Width;
    std::vector<const char*> Tabs;
    std::vector<Integer> Rows;
  } cases[] = {
      {180, {"50", "50", "50", "50"}, {0, 0, 1, 1}},
      {200, {"60", "60", "60", "60", "60"}, {0, 0, 0, 1, 1}},  // a move would only tie
      {200, {"50", "250", "50"}, {0, 1, 2}},                   // the wide tab alone
      {2000, {"600", "600", "600", "600"}, {0, 0, 1, 1}},      // beyond a double's exponent
      {100, {"30", "30", "30"}, {0, 0, 0}},
  };
  Control->SetMultiLine(true);
  for (const auto& c : cases) {
    Control->Tabs()->Clear();
    Control->SetWidth(c.Width);
    for (const char* t : c.Tabs) Control->Tabs()->Add(t);
    EXPECT_EQ(Rows(), c.Rows) << c.Width;
  }
  Control->Tabs()->Clear();
  Control->SetWidth(200);
  AddTabs({"50", "250", "50"});
  EXPECT_EQ(Tab(1)->NormalWidth(), 200) << "the wide tab is stretched to the row";
  EXPECT_EQ(Tab(0)->NormalWidth(), 200) << "every row is stretched without RaggedRight";
  Control->SetRaggedRight(true);
  EXPECT_EQ(Tab(0)->NormalWidth(), 50);
}

TEST_F(kvTabControlTest, ThreeRowsWithScrollOppositeLieOnBothSidesOfThePage) {
  Control->SetMultiLine(true);
  Control->SetScrollOpposite(true);
  Control->SetWidth(200);
  AddTabs({"100", "100", "100", "100", "100", "100"});  // three rows of two in 200
  ASSERT_EQ(Control->RowCount(), 3);
  Control->SetTabIndex(2);  // row 1
  EXPECT_EQ(Control->LeadingRowCount(), 2);
  EXPECT_EQ(Tab(0)->NormalPosition().Y, 0);
  EXPECT_EQ(Tab(2)->NormalPosition().Y, 20) << "the selected row lies next to the page";
  EXPECT_EQ(Tab(4)->NormalPosition().Y, 180) << "the last row lies at the bottom edge";
  EXPECT_EQ(Control->GetDisplayRect(), TRect(0, 40, 200, 180));
  Control->SetScrollOpposite(false);
  EXPECT_EQ(Control->LeadingRowCount(), 3);
  EXPECT_EQ(Tab(2)->NormalPosition().Y, 40) << "a tab-like style keeps the selected row next to the page";
  EXPECT_EQ(Tab(0)->NormalPosition().Y, 20);
}

TEST_F(kvTabControlTest, SingleLineScrollsWithArrowsThatFollowTheFirstAndLastTab) {
  AddTabs({"80", "80", "80", "80", "80", "80"});
  ASSERT_FALSE(Control->AllFit());
  EXPECT_EQ(Control->NavigatorButtons(), (TkvPCNavigatorButtons{nbTopLeft, nbBottomRight}));
  EXPECT_EQ(Control->NavigatorButtonState(nbTopLeft), nbsDisabled);
  EXPECT_EQ(Control->NavigatorButtonState(nbBottomRight), nbsNormal);
  EXPECT_EQ(Control->TabsAreaInfo().AvailableLength, 260) << "300 less the two 20-pixel arrows";
  EXPECT_EQ(Control->LastVisibleTab(), 3);
  Control->ScrollTabs(1);
  EXPECT_EQ(Control->FirstVisibleTab(), 1);
  EXPECT_EQ(Control->NavigatorButtonState(nbTopLeft), nbsNormal);
  Control->ScrollTabs(5);
  EXPECT_EQ(Control->FirstVisibleTab(), 3) << "scrolled back as far as the last tabs still fit";
  EXPECT_EQ(Control->NavigatorButtonState(nbBottomRight), nbsDisabled);
  EXPECT_EQ(Tab(0)->GetVisibleRect(), TRect()) << "a tab scrolled out is not on screen";
  Control->SetTabIndex(1);
  EXPECT_EQ(Control->FirstVisibleTab(), 1) << "the selected tab is made visible";
  Control->SetOptions(Control->Options() + TkvPCOptions{pcoGoDialog, pcoCloseButton});
  EXPECT_EQ(Control->NavigatorButtons(), (TkvPCNavigatorButtons{nbTopLeft, nbBottomRight, nbGoDialog, nbClose}));
  Control->Tabs()->Clear();
  AddTabs({"80"});
  EXPECT_EQ(Control->NavigatorButtons(), (TkvPCNavigatorButtons{nbClose})) << "all fit: only the close button";
  Control->SetMultiLine(true);
  EXPECT_TRUE(Control->NavigatorButtons().Empty()) << "multi-line shows no button";
}

TEST_F(kvTabControlTest, ButtonsAreOrderedWithTheCloseButtonOutermost) {
  Control->SetOptions(Control->Options() + TkvPCOptions{pcoGoDialog, pcoCloseButton});
  AddTabs({"120", "120", "120"});
  auto* painter = static_cast<TkvPCStandardPainter*>(Control->Painter());
  const struct {
    TkvPCNavigatorPosition Position;
    std::vector<TkvPCNavigatorButton> Order;
    TRect GoDialog;
  } cases[] = {
      {npRightTop, {nbGoDialog, nbTopLeft, nbBottomRight, nbClose}, TRect(228, 0, 240, 20)},
      {npLeftTop, {nbClose, nbTopLeft, nbBottomRight, nbGoDialog}, TRect(60, 0, 72, 20)},
  };
  for (const auto& c : cases) {
    Control->SetNavigatorPosition(c.Position);
    std::vector<TkvPCNavigatorButton> order;
    for (const auto& b : painter->ButtonQueue()) order.push_back(b.Button);
    EXPECT_EQ(order, c.Order);
    EXPECT_EQ(painter->ButtonBounds(nbGoDialog), c.GoDialog);
  }
  Control->SetNavigatorPosition(npRightTop);
  EXPECT_EQ(painter->ButtonBounds(nbClose), TRect(280, 0, 300, 20));
  EXPECT_EQ(painter->ButtonBounds(nbTopLeft), TRect(240, 0, 260, 20));
  Control->SetTabPosition(tpBottom);
  EXPECT_EQ(painter->ButtonBounds(nbClose), TRect(280, 180, 300, 200));
}

TEST_F(kvTabControlTest, TabsAtTheLeftRunFromTheBottomAndHomeSelectsTheVisuallyFirst) {
  Control->SetTabPosition(tpLeft);
  AddTabs({"50", "50", "50"});
  EXPECT_TRUE(Control->IsReversedOrder());
  EXPECT_EQ(Tab(0)->GetNormalRect(), TRect(0, 150, 20, 200)) << "vertical text: 20 wide, 50 high, from the bottom";
  EXPECT_EQ(Tab(1)->GetNormalRect(), TRect(0, 100, 20, 150));
  EXPECT_EQ(Tab(0)->GetOrientation(), 4);
  Word key = VK_HOME;
  Control->SetTabIndex(1);
  EXPECT_TRUE(Control->HandleNavigationKey(key, TShiftState{}));
  EXPECT_EQ(Control->TabIndex(), 2) << "Home in reversed order: the last visible tab";
  key = VK_END;
  Control->HandleNavigationKey(key, TShiftState{});
  EXPECT_EQ(Control->TabIndex(), 0);
  Control->SetOptions(Control->Options() + TkvPCOptions{pcoTopToBottomText});
  EXPECT_FALSE(Control->IsReversedOrder());
  EXPECT_EQ(Tab(0)->GetNormalRect(), TRect(0, 0, 20, 50));
  EXPECT_EQ(Tab(0)->GetOrientation(), 5);
}

TEST_F(kvTabControlTest, TheMinimumSizesOfTheStandardKinds) {
  TkvTabControl& tabs = *Control;
  tabs.Font()->SetHeight(-6);
  tabs.SetStyle(1);
  tabs.Tabs()->Add("");
  auto* standard = static_cast<TkvPCStandardPainter*>(tabs.Painter());
  tabs.KvCanvas()->SetFont(tabs.Font());
  ASSERT_LE(tabs.KvCanvas()->TextHeight("Zg"), 10);
  EXPECT_EQ(standard->CalculateTabNormalWidth(tabs.Tabs()->GetTab(0)), 42);
  EXPECT_EQ(standard->TkvPCStandardPainter::CalculateTabNormalHeight(), 18);
  tabs.SetStyle(2);
  EXPECT_EQ(static_cast<TkvPCStandardPainter*>(tabs.Painter())->CalculateTabNormalHeight(), 20);
  tabs.SetTabWidth(100);
  EXPECT_EQ(tabs.Painter()->CalculateTabNormalWidth(tabs.Tabs()->GetTab(0)), 100);
  tabs.SetTabHeight(10);
  EXPECT_EQ(tabs.Painter()->CalculateTabNormalHeight(), 20) << "TabHeight is a minimum";
}

// ---------------------------------------------------------------------------
// Keys and mouse
// ---------------------------------------------------------------------------

TEST_F(kvTabControlTest, NavigationKeysAsSequences) {
  AddTabs({"A", "B", "C", "D"});
  Tab(1)->SetEnabled(false);
  const struct {
    Word Key;
    TShiftState Shift;
    Integer From, To;
    bool Handled;
  } cases[] = {
      {VK_TAB, {ssCtrl}, 3, 0, true},           // wraps to the first enabled tab
      {VK_TAB, {ssCtrl}, 0, 2, true},           // skips the disabled tab
      {VK_TAB, {ssCtrl, ssShift}, 0, 3, true},  // backwards around the end
      {VK_TAB, {}, 0, 0, false},                // Tab alone is the dialog's
      {VK_RIGHT, {}, 3, 3, true},               // stops at the end, key consumed
      {VK_LEFT, {}, 0, 0, true},
      {VK_LEFT, {}, 2, 0, true},
      {VK_DOWN, {}, 2, 3, true},
      {VK_END, {}, 0, 3, true},
      {VK_RIGHT, {ssAlt}, 0, 0, false},
  };
  for (const auto& c : cases) {
    Control->SetTabIndex(c.From);
    Word key = c.Key;
    EXPECT_EQ(Control->HandleNavigationKey(key, c.Shift), c.Handled) << c.Key << " from " << c.From;
    EXPECT_EQ(Control->TabIndex(), c.To) << c.Key << " from " << c.From;
  }
}

TEST_F(kvTabControlTest, APressingStyleMovesOnlyTheKeyboardFocusUntilSpace) {
  Control->SetStyle(51);
  AddTabs({"A", "B", "C"});
  Word key = VK_RIGHT;
  Control->HandleNavigationKey(key, TShiftState{});
  EXPECT_EQ(Control->TabIndex(), 0);
  EXPECT_EQ(Control->FocusedTab(), 1);
  key = VK_SPACE;
  EXPECT_TRUE(Control->HandleNavigationKey(key, TShiftState{}));
  EXPECT_EQ(Control->TabIndex(), 1);
  key = VK_TAB;
  Control->HandleNavigationKey(key, TShiftState{ssCtrl});
  EXPECT_EQ(Control->TabIndex(), 2) << "Ctrl+Tab selects under every style";
}

TEST_F(kvTabControlTest, AcceleratorsSelectTheirTab) {
  ShowForm();
  AddTabs({"&Alpha", "&Beta", "Gamma"});
  EXPECT_EQ(Control->Perform(CM_DIALOGCHAR, 'b', 0), 1);
  EXPECT_EQ(Control->TabIndex(), 1);
  EXPECT_EQ(Control->Perform(CM_DIALOGCHAR, 'g', 0), 0);
  Tab(0)->SetEnabled(false);
  EXPECT_EQ(Control->Perform(CM_DIALOGCHAR, 'a', 0), 0) << "a disabled tab is not selectable";
}

TEST_F(kvTabControlTest, ClicksSelectPressOrToggleByStyle) {
  ShowForm();
  AddTabs({"50", "50", "50"});
  TMouseOn mouse(Control);
  mouse.Press(TPoint(75, 10));
  EXPECT_EQ(Control->TabIndex(), 1) << "a tab-like style selects on mouse-down";
  mouse.Release(TPoint(75, 10));

  Control->SetStyle(51);
  mouse.Press(TPoint(125, 10));
  EXPECT_EQ(Control->TabIndex(), 1) << "a button style only presses";
  EXPECT_EQ(Control->PressedTab(), 2);
  mouse.Release(TPoint(125, 10));
  EXPECT_EQ(Control->TabIndex(), 2);
  EXPECT_EQ(Control->PressedTab(), -1);

  Control->SetMultiSelect(true);
  mouse.Press(TPoint(25, 10), MK_CONTROL);
  Control->Perform(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(25, 10));
  EXPECT_TRUE(Tab(0)->Selected()) << "Ctrl toggles another tab";
  mouse.Press(TPoint(125, 10), MK_CONTROL);
  Control->Perform(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(125, 10));
  EXPECT_EQ(Control->TabIndex(), -1) << "Ctrl on the selected tab selects none";

  Tab(1)->SetEnabled(false);
  Control->SetStyle(50);
  Control->SetTabIndex(0);
  mouse.Press(TPoint(75, 10));
  mouse.Release(TPoint(75, 10));
  EXPECT_EQ(Control->TabIndex(), 0) << "a disabled tab ignores the click";
}

TEST_F(kvTabControlTest, HoldingTheNextArrowRepeatsAtOnceAfter300AndEvery150) {
  ShowForm();
  AddTabs({"80", "80", "80", "80", "80", "80", "80", "80"});
  auto* painter = static_cast<TkvPCStandardPainter*>(Control->Painter());
  const TRect next = painter->ButtonBounds(nbBottomRight);
  TMouseOn mouse(Control);
  const TPoint p(next.Left + 5, next.Top + 5);
  mouse.Press(p);
  EXPECT_EQ(Control->FirstVisibleTab(), 1) << "once at once";
  Advance(299);
  EXPECT_EQ(Control->FirstVisibleTab(), 1);
  Advance(1);
  EXPECT_EQ(Control->FirstVisibleTab(), 2) << "again after 300 ms";
  Advance(149);
  EXPECT_EQ(Control->FirstVisibleTab(), 2);
  Advance(1);
  EXPECT_EQ(Control->FirstVisibleTab(), 3) << "then every 150 ms";
  Advance(150);
  EXPECT_EQ(Control->FirstVisibleTab(), 4);
  Advance(150);
  Advance(150);
  EXPECT_EQ(Control->FirstVisibleTab(), 5) << "until the arrow is disabled";
  EXPECT_EQ(Control->NavigatorButtonState(nbBottomRight), nbsDisabled);
  mouse.Release(p);
  Control->ScrollTabs(-5);
  mouse.Press(p);
  EXPECT_EQ(Control->FirstVisibleTab(), 1);
  mouse.Release(p);
  Advance(600);
  EXPECT_EQ(Control->FirstVisibleTab(), 1) << "released: no more repeats";
}

TEST_F(kvTabControlTest, HotTrackingFollowsTheCursorOverTabsAndButtons) {
  ShowForm();
  Control->SetHotTrack(true);
  AddTabs({"80", "80", "80", "80", "80"});
  TMouseOn mouse(Control);
  mouse.At(TPoint(100, 10));
  Control->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(100, 10));
  EXPECT_EQ(Control->HotTab(), 1);
  const TRect next = static_cast<TkvPCStandardPainter*>(Control->Painter())->ButtonBounds(nbBottomRight);
  mouse.At(TPoint(next.Left + 3, 5));
  Control->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(next.Left + 3, 5));
  EXPECT_EQ(Control->HotTab(), -1);
  EXPECT_EQ(Control->HotButton(), TkvPCNavigatorButtons{nbBottomRight});
  EXPECT_EQ(Control->NavigatorButtonState(nbBottomRight), nbsHot);
  Control->SetHotTrack(false);
  EXPECT_TRUE(Control->HotButton().Empty());
}

// ---------------------------------------------------------------------------
// Selection events and the liveness of the control
// ---------------------------------------------------------------------------

TEST_F(kvTabControlTest, ChangingCanRefuseAndEqualValuesFireNothing) {
  AddTabs({"A", "B", "C"});
  TEventLog log;
  Control->SetOnChanging(TkvTabChangingEvent(&log, &TEventLog::Changing));
  Control->SetOnChange(TNotifyEvent(&log, &TEventLog::Change));
  Control->SetTabIndex(0);
  EXPECT_TRUE(log.Items.empty());
  log.AllowChange = false;
  Control->SetTabIndex(2);
  EXPECT_EQ(Control->TabIndex(), 0);
  log.AllowChange = true;
  Control->SetTabIndex(2);
  EXPECT_EQ(log.Joined(), "changing, changing, change");
  Control->SetTabIndex(7);
  Control->SetTabIndex(-2);
  EXPECT_EQ(Control->TabIndex(), 2) << "out-of-range values are ignored";
}

struct TFreeOnEvent {
  TkvCustomTabControl* Control = nullptr;
  void Free(TObject*) { FreeAndNil(Control); }
  void FreeChanging(TObject*, bool&) { FreeAndNil(Control); }
};

TEST_F(kvTabControlTest, AHandlerThatFreesTheControlEndsTheClickSafely) {
  ShowForm();
  AddTabs({"50", "50", "50"});
  TFreeOnEvent freer{Control};
  TWeakRef<TkvTabControl> alive(Control);
  Control->SetOnChange(TNotifyEvent(&freer, &TFreeOnEvent::Free));
  TMouseOn(Control).Press(TPoint(75, 10));
  EXPECT_FALSE(alive.Alive());
  Control = new TkvTabControl(Form);
  Control->SetStyle(50);
  Control->SetParent(Form);
  Control->SetBounds(0, 0, 300, 200);
  AddTabs({"50", "50", "50"});
  freer.Control = Control;
  alive.Reset(Control);
  Control->SetOnChanging(TkvTabChangingEvent(&freer, &TFreeOnEvent::FreeChanging));
  Word key = VK_RIGHT;
  Control->HandleNavigationKey(key, TShiftState{});
  EXPECT_FALSE(alive.Alive());
  Control = nullptr;
}

struct TFreeOnCanClose {
  TkvCustomTabControl* Control = nullptr;
  void CanClose(TObject*, bool& ACanClose) {
    FreeAndNil(Control);
    ACanClose = true;
  }
};

TEST_F(kvTabControlTest, TheCloseButtonAsksFirstAndAHandlerMayFreeTheControl) {
  ShowForm();
  Control->SetOptions(Control->Options() + TkvPCOptions{pcoCloseButton});
  AddTabs({"50", "50"});
  const TRect close = static_cast<TkvPCStandardPainter*>(Control->Painter())->ButtonBounds(nbClose);
  ASSERT_FALSE(close.IsEmpty());
  const TPoint p(close.Left + 5, close.Top + 5);
  TMouseOn(Control).Press(p);
  TMouseOn(Control).Release(p);
  EXPECT_EQ(Control->Tabs()->Text(), "50\r\n") << "the active tab closes";
  TFreeOnCanClose freer{Control};
  Control->SetOnCanClose(TkvPCCanCloseEvent(&freer, &TFreeOnCanClose::CanClose));
  TWeakRef<TkvTabControl> alive(Control);
  TMouseOn(Control).Press(p);
  TMouseOn(Control).Release(p);
  EXPECT_FALSE(alive.Alive());
  Control = nullptr;
}

TEST_F(kvTabControlTest, RotatedTabsTakeTheirWidthFromTheWidestAndTheirImagesTurn) {
  Control->SetStyle(1);
  AddTabs({"A", "Breit", "C"});
  Control->SetRotate(true);
  const Integer widest = Tab(1)->NormalWidth();
  EXPECT_EQ(Control->RowThickness(), widest) << "the row is as thick as the widest tab is long";
  EXPECT_EQ(Tab(0)->GetNormalRect().Height(), widest) << "every rotated tab takes that length";
  EXPECT_TRUE(Control->IsVerticalText());
  Control->SetMaxRotatedTabWidth(5);
  EXPECT_EQ(Control->MaxRotatedTabWidth(), 42) << "raised to the style's minimum";
  Control->SetMaxRotatedTabWidth(-3);
  EXPECT_EQ(Control->MaxRotatedTabWidth(), 0);
  TImageList images(nullptr);
  images.SetWidth(8);
  images.SetHeight(6);
  TBitmap red(8, 6);
  images.Add(&red, nullptr);
  Control->SetImages(&images);
  EXPECT_EQ(Control->ImageList()->Rotation(), tdVertBottomToTop) << "the images turn with the captions";
  EXPECT_EQ(Control->ImageList()->GetRotatedImageSize().cx, 6);
  Control->SetRotate(false);
  EXPECT_EQ(Control->ImageList()->Rotation(), tdHorizontal);
  Control->SetImages(nullptr);
}

struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST_F(kvTabControlTest, TabSlantsReportOnlyRealChanges) {
  TkvTabSlants slants(nullptr);
  TChangeCounter counter;
  slants.SetOnChange(TNotifyEvent(&counter, &TChangeCounter::Changed));
  TkvTabSlants same(nullptr);
  slants.Assign(&same);
  EXPECT_EQ(counter.Count, 0) << "equal values fire nothing";
  same.SetKind(skCutCorner);
  same.SetPositions(TkvTabSlantPositions{spLeft, spRight});
  slants.Assign(&same);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_EQ(slants.Kind(), skCutCorner);
  EXPECT_EQ(slants.Positions(), (TkvTabSlantPositions{spLeft, spRight}));
}

TEST_F(kvTabControlTest, StylesRotationAndTheRegistryErrors) {
  AddTabs({"A"});
  Control->SetStyle(4);
  EXPECT_EQ(Control->Style(), 50) << "no style has id 4: ignored";
  Control->SetStyle(10);
  EXPECT_EQ(ErrorOf([&] { Control->SetRotate(true); }), "OneNote style does not support rotation of tabs");
  EXPECT_FALSE(Control->Rotate());
  Control->SetStyle(1);
  Control->SetRotate(true);
  Control->SetStyle(10);
  EXPECT_FALSE(Control->Rotate()) << "switching to a style that cannot rotate turns rotation off";
  EXPECT_EQ(ErrorOf([] { GetPCPainterInstance(nullptr, nullptr); }),
            "TkvPCPaintersFactory.GetPainterInstance: PCPainterClass is nil");
  TkvPCPaintersFactory empty;
  EXPECT_EQ(ErrorOf([&] { empty.GetDefaultStyleID(nullptr); }),
            "TkvPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  EXPECT_EQ(empty.GetStyleIDByLookAndFeel(nullptr), -1);
}

TEST_F(kvTabControlTest, TheClipStackRestoresNothingWhenEmpty) {
  TBitmap bitmap;
  bitmap.SetSize(50, 50);
  TkvPCCustomPainter* painter = Control->Painter();
  TkvCanvas canvas(bitmap.Canvas());
  painter->SetCanvasOverride(&canvas);
  painter->RestoreClipRgn();
  EXPECT_EQ(painter->SavedClipRgnCount(), 0);
  EXPECT_FALSE(painter->SetClipRect(TRect(5, 5, 5, 9))) << "an empty rectangle sets nothing";
  ASSERT_TRUE(painter->SetClipRect(TRect(5, 5, 20, 20)));
  EXPECT_FALSE(canvas.RectVisible(TRect(0, 0, 4, 4)));
  painter->RestoreClipRgn();
  EXPECT_TRUE(canvas.RectVisible(TRect(0, 0, 4, 4)));
  painter->SetCanvasOverride(nullptr);
}

// ---------------------------------------------------------------------------
// Layout cost: one layout for an update, widths measured once
// ---------------------------------------------------------------------------

// The stub painter counting its layouts and measures.
class TCountingStubPainter : public TStubPainter {
  DECLARE_CLASS(TCountingStubPainter, TStubPainter)
 public:
  using TStubPainter::TStubPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 52; }
  static inline int Layouts = 0, Measures = 0;
  void BeforeLayout() override {
    ++Layouts;
    TStubPainter::BeforeLayout();
  }
  Integer CalculateTabNormalWidth(TkvTab* ATab) override {
    ++Measures;
    return TStubPainter::CalculateTabNormalWidth(ATab);
  }
};
IMPLEMENT_CLASS(TCountingStubPainter)

TEST_F(kvTabControlTest, AnUpdateLaysOutOnceAndWidthsAreMeasuredOnlyAfterTheyMayHaveChanged) {
  RegisterPCPainterClass(TCountingStubPainter::StaticClass());
  Control->SetStyle(52);
  Control->SetMultiLine(true);
  auto* plain = new TkvTabControl(Form);
  plain->SetParent(Form);
  plain->SetStyle(52);
  plain->SetMultiLine(true);
  plain->SetBounds(0, 0, 300, 200);
  auto caption = [](int i) { return "T" + IntToStr(20 + i % 7 * 9); };
  for (int i = 0; i < 30; ++i) plain->Tabs()->Add(caption(i));
  plain->SetTabIndex(12);

  TCountingStubPainter::Layouts = TCountingStubPainter::Measures = 0;
  Control->Tabs()->BeginUpdate();
  for (int i = 0; i < 1000; ++i) Control->Tabs()->Add(caption(i));
  Control->Tabs()->EndUpdate();
  EXPECT_EQ(TCountingStubPainter::Layouts, 1) << "one layout at the end";
  EXPECT_EQ(TCountingStubPainter::Measures, 1000) << "each tab measured once";
  EXPECT_EQ(Control->TabIndex(), 0);

  TCountingStubPainter::Layouts = TCountingStubPainter::Measures = 0;
  Control->Tabs()->BeginUpdate();
  while (Control->Tabs()->Count() > 30) Control->Tabs()->Delete(Control->Tabs()->Count() - 1);
  Control->SetTabIndex(12);
  Control->Tabs()->EndUpdate();
  EXPECT_EQ(TCountingStubPainter::Layouts, 1);
  EXPECT_EQ(TCountingStubPainter::Measures, 0) << "the remaining tabs keep their widths";
  EXPECT_EQ(Rows(), [&] {
    std::vector<Integer> r;
    for (Integer v = 0; v < plain->VisibleTabs()->Count(); ++v) r.push_back(plain->VisibleTabs()->GetTab(v)->Row());
    return r;
  }()) << "the same rows as without the update";
  EXPECT_EQ(Control->TabIndex(), plain->TabIndex());
  EXPECT_EQ(Control->SelectedVisibleIndex(), plain->SelectedVisibleIndex());
  for (Integer i = 0; i < 30; ++i) EXPECT_EQ(Tab(i)->GetBoundsRect(), plain->Tabs()->GetTab(i)->GetBoundsRect()) << i;

  const struct {
    const char* Change;
    std::function<void()> Do;
    int Measures;
  } changes[] = {
      {"selection, single-line", [&] { Control->SetMultiLine(false); Control->SetTabIndex(13); }, 30},
      {"the Right key", [&] { Word key = VK_RIGHT; Control->HandleNavigationKey(key, TShiftState{}); }, 0},
      {"scrolling", [&] { Control->ScrollTabs(2); }, 0},
      {"a resize", [&] { Control->SetBounds(0, 0, 320, 200); }, 0},
      {"one caption", [&] { Tab(3)->SetCaption("T55"); }, 1},
      {"an added tab", [&] { Control->Tabs()->Add("T33"); }, 1},
      {"the font", [&] { Control->Font()->SetSize(Control->Font()->Size() + 1); }, 31},
      {"the tab width", [&] { Control->SetTabWidth(70); }, 31},
  };
  for (const auto& c : changes) {
    TCountingStubPainter::Measures = 0;
    c.Do();
    EXPECT_EQ(TCountingStubPainter::Measures, c.Measures) << c.Change;
  }
  delete plain;
  Control->SetStyle(50);
  UnregisterPCPainterClass(TCountingStubPainter::StaticClass());
}

TEST_F(kvTabControlTest, SetFirstVisibleTabScrollsAsTheArrowsWouldAndLaterLayoutsKeepIt) {
  for (int i = 0; i < 20; ++i) Control->Tabs()->Add("T50");  // 50 wide: 5 or so of 20 fit
  ShowForm();
  ASSERT_FALSE(Control->MultiLine());
  Control->SetFirstVisibleTab(-4);
  EXPECT_EQ(Control->FirstVisibleTab(), 0);
  Control->SetFirstVisibleTab(7);
  EXPECT_EQ(Control->FirstVisibleTab(), 7);
  Control->Tabs()->Add("T50");
  Control->SetBounds(0, 0, 310, 200);
  EXPECT_EQ(Control->FirstVisibleTab(), 7) << "kept by later layouts";
  // As far as the next arrow goes: pressing it until it is disabled.
  Integer arrowsEnd = 7;
  while (Control->NavigatorButtonState(nbBottomRight) != nbsDisabled && arrowsEnd < 100) {
    Control->ScrollTabs(1);
    arrowsEnd = Control->FirstVisibleTab();
  }
  Control->SetFirstVisibleTab(0);
  for (Integer past : {Control->VisibleTabs()->Count() - 1, Control->VisibleTabs()->Count() + 10}) {
    Control->SetFirstVisibleTab(past);
    EXPECT_EQ(Control->FirstVisibleTab(), arrowsEnd) << past;
    EXPECT_EQ(Control->LastVisibleTab(), Control->VisibleTabs()->Count() - 1) << past;
  }
}

// A single-line row learns whether all its tabs fit from the sum of their
// kept widths: after each change of a width or of the tabs shown it lays out
// as a control built afresh with the same tabs does.
TEST_F(kvTabControlTest, ASingleLineRowFitsOrScrollsAsAFreshOneAfterEveryChangeOfItsTabs) {
  AddTabs({"T100", "T100"});
  ShowForm();  // a resize reaches the layout through the window
  auto same = [&](const char* AStep) {
    TkvTabControl fresh(Form);
    fresh.SetParent(Form);
    fresh.SetStyle(50);
    fresh.SetBounds(0, 0, Control->Width(), 200);
    for (Integer i = 0; i < Control->Tabs()->Count(); ++i) {
      fresh.Tabs()->Add(Tab(i)->Caption());
      fresh.Tabs()->GetTab(i)->SetVisible(Tab(i)->Visible());
    }
    fresh.SetTabIndex(Control->TabIndex());
    EXPECT_EQ(Control->AllFit(), fresh.AllFit()) << AStep;
    EXPECT_EQ(Control->NavigatorButtons(), fresh.NavigatorButtons()) << AStep;
    EXPECT_EQ(Control->FirstVisibleTab(), fresh.FirstVisibleTab()) << AStep;
    EXPECT_EQ(Control->LastVisibleTab(), fresh.LastVisibleTab()) << AStep;
    for (Integer v = std::max<Integer>(Control->FirstVisibleTab(), 0); v <= Control->LastVisibleTab(); ++v)
      EXPECT_EQ(Control->VisibleTabs()->GetTab(v)->GetBoundsRect(), fresh.VisibleTabs()->GetTab(v)->GetBoundsRect())
          << AStep << ", tab " << v;
  };
  const struct {
    const char* Step;
    std::function<void()> Do;
    bool AllFit;
  } steps[] = {
      {"two tabs of 100", [] {}, true},
      {"a caption widened to 150", [&] { Tab(1)->SetCaption("T150"); }, true},
      {"a third tab of 60", [&] { Control->Tabs()->Add("T60"); }, false},
      {"the widened tab hidden", [&] { Tab(1)->SetVisible(false); }, true},
      {"shown again", [&] { Tab(1)->SetVisible(true); }, false},
      {"the first tab deleted", [&] { Control->Tabs()->Delete(0); }, true},
      {"rows stretch the widths, one row again", [&] { Control->SetMultiLine(true); Control->SetMultiLine(false); }, true},
      {"moved", [&] { Control->Tabs()->Move(0, 1); }, true},
      {"a narrower control", [&] { Control->SetBounds(0, 0, 200, 200); }, false},
      {"the Right key: the rest from the second tab fits",
       [&] { Word key = VK_RIGHT; Control->HandleNavigationKey(key, TShiftState{}); }, true},
      {"the spacing and a new layout", [&] { TStubPainter::Spacing = -20; Control->SetStyle(51); Control->SetStyle(50); }, true},
      {"all cleared and refilled", [&] { Control->Tabs()->Clear(); AddTabs({"T90", "T90", "T90"}); }, false},
  };
  for (const auto& step : steps) {
    step.Do();
    EXPECT_EQ(Control->AllFit(), step.AllFit) << step.Step;
    same(step.Step);
  }
}

// ---------------------------------------------------------------------------
// The page control
// ---------------------------------------------------------------------------

class kvPageControlTest : public kvTabControlTest {
 protected:
  void SetUp() override {
    kvTabControlTest::SetUp();
    Pages = new TkvPageControl(Form);
    Pages->SetParent(Form);
    Pages->SetStyle(50);
    Pages->SetBounds(0, 210, 300, 150);
  }
  TkvTabSheet* AddPage(const char* ACaption) {
    auto* page = new TkvTabSheet(Form);
    page->SetCaption(ACaption);
    page->SetPageControl(Pages);
    return page;
  }
  TkvPageControl* Pages = nullptr;
};

TEST_F(kvPageControlTest, TheFirstPageBecomesActiveWithPageChangingAndChangeOnly) {
  TEventLog log;
  Pages->SetOnChanging(TkvTabChangingEvent(&log, &TEventLog::Changing));
  Pages->SetOnChange(TNotifyEvent(&log, &TEventLog::Change));
  Pages->SetOnPageChanging(TkvPageChangingEvent(&log, &TEventLog::PageChanging));
  TkvTabSheet* a = AddPage("A");
  EXPECT_EQ(log.Joined(), "pagechanging A, change");
  EXPECT_EQ(Pages->ActivePage(), a);
  EXPECT_TRUE(a->Visible());
  log.Items.clear();
  TkvTabSheet* b = AddPage("B");
  EXPECT_TRUE(log.Items.empty());
  EXPECT_FALSE(b->Visible());
  Pages->SetTabIndex(1);
  EXPECT_EQ(log.Joined(), "changing, pagechanging B, change");
  EXPECT_EQ(Pages->ActivePage(), b);
  EXPECT_TRUE(b->Visible());
  EXPECT_FALSE(a->Visible());
  log.Items.clear();
  log.AllowChange = false;
  Pages->SetActivePage(a);
  EXPECT_EQ(Pages->ActivePage(), b) << "a refused page change leaves the page";
  EXPECT_EQ(Pages->TabIndex(), 1);
}

TEST_F(kvPageControlTest, RemovingAndHidingTheActivePageSelectsTheNextVisible) {
  TkvTabSheet* a = AddPage("A");
  TkvTabSheet* b = AddPage("B");
  TkvTabSheet* c = AddPage("C");
  Pages->SetActivePage(c);
  c->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), b) << "the hidden page was the last: the previous visible one";
  c->SetTabVisible(true);
  EXPECT_EQ(Pages->ActivePage(), b) << "showing the tab again does not switch back";
  Pages->SetActivePage(a);
  a->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), b);
  EXPECT_EQ(Pages->TabIndex(), 1);
  Pages->SetTabIndex(0);
  EXPECT_EQ(Pages->TabIndex(), -1) << "a hidden page's tab selects nothing";
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  a->SetTabVisible(true);
  Pages->SetActivePage(c);
  delete c;
  EXPECT_EQ(Pages->ActivePage(), a) << "removing the active page wraps to the first";
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->Tabs()->Count(), 2);
  delete b;
  delete a;
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  EXPECT_EQ(Pages->TabIndex(), -1);
}

TEST_F(kvPageControlTest, PageIndexMovesPageAndTabOrRaisesTheInvalidIndexText) {
  TkvTabSheet* a = AddPage("A");
  AddPage("B");
  AddPage("C");
  a->SetPageIndex(2);
  EXPECT_EQ(Pages->Tabs()->Text(), "B\r\nC\r\nA\r\n");
  EXPECT_EQ(Pages->Pages(2), a);
  EXPECT_EQ(Pages->TabIndex(), 2) << "the active page keeps its tab selected";
  for (Integer bad : {3, -1}) {
    try {
      a->SetPageIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and 2", {bad}));
    }
  }
  EXPECT_EQ(Pages->Pages(2), a);
}

TEST_F(kvPageControlTest, ATabSheetTakesOnlyAPageControlAsParent) {
  TkvTabSheet* a = AddPage("A");
  a->SetParent(Form);
  EXPECT_EQ(a->Parent(), Pages) << "any other parent is ignored";
  EXPECT_EQ(a->PageControl(), Pages);
  auto* other = new TkvPageControl(Form);
  other->SetStyle(50);
  other->SetParent(Form);
  a->SetParent(other);
  EXPECT_EQ(a->PageControl(), other);
  EXPECT_EQ(Pages->PageCount(), 0);
  EXPECT_EQ(other->ActivePage(), a);
}

// A form that streams the components it owns, except those that a parent
// component streams (the pages go with their page control); read back, it
// is the parent of its controls that have none (before they are loaded).
class TPagesForm : public TForm {
  DECLARE_CLASS(TPagesForm, TForm)
 public:
  explicit TPagesForm(TComponent* AOwner) : TForm(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root && !Components(i)->GetParentComponent()) Proc(Components(i));
  }
  void Loaded() override {
    TForm::Loaded();
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(Components(i)); control && !control->Parent()) control->SetParent(this);
  }
};
IMPLEMENT_CLASS(TPagesForm)

std::vector<String> PageNames(const TkvPageControl& APages) {
  std::vector<String> names;
  for (Integer i = 0; i < APages.PageCount(); ++i) names.push_back(APages.Pages(i)->Name());
  return names;
}

TEST_F(kvPageControlTest, PagesTravelInAFormWithTheirPageControlInTheOrderSetChildOrderGives) {
  RegisterClass(TkvPageControl::StaticClass());
  RegisterClass(TkvTabSheet::StaticClass());
  TPagesForm form(nullptr);
  form.SetName("fmSeiten");
  auto* pages = new TkvPageControl(&form);
  pages->SetName("pcSeiten");
  pages->SetParent(&form);
  pages->SetStyle(50);
  for (const char* name : {"tsEins", "tsZwei", "tsDrei"}) {
    auto* page = new TkvTabSheet(&form);
    page->SetName(name);
    page->SetPageControl(pages);
  }
  auto* drei = static_cast<TkvTabSheet*>(form.FindComponent("tsDrei"));
  pages->SetChildOrder(drei, 0);
  EXPECT_EQ(drei->PageIndex(), 0);
  EXPECT_EQ(pages->Tabs()->GetTab(0), drei->Tab()) << "the tab moves with its page";
  pages->SetChildOrder(&form, 2);  // no page of this control: nothing moves
  EXPECT_EQ(ErrorOf([&] { pages->SetChildOrder(drei, 3); }),
            "3 is an invalid PageIndex value.  PageIndex must be between 0 and 2");
  const std::vector<String> order{"tsDrei", "tsEins", "tsZwei"};
  EXPECT_EQ(PageNames(*pages), order);
  std::vector<String> listed;
  pages->GetChildren([&](TComponent* AChild) { listed.push_back(AChild->Name()); }, &form);
  EXPECT_EQ(listed, order);
  EXPECT_EQ(drei->GetParentComponent(), pages);

  TBytesStream stream;
  stream.WriteComponent(&form);
  TPagesForm loaded(nullptr);
  TReadOnlyMemoryStream read(stream.Bytes());
  read.ReadComponent(&loaded);
  auto* copy = dynamic_cast<TkvPageControl*>(loaded.FindComponent("pcSeiten"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PageNames(*copy), order) << "read back in the order written";
  int sheets = 0;
  for (int i = 0; i < loaded.ComponentCount(); ++i)
    if (auto* page = dynamic_cast<TkvTabSheet*>(loaded.Components(i))) {
      ++sheets;
      EXPECT_EQ(page->PageControl(), copy) << page->Name();
      EXPECT_EQ(page->Parent(), copy) << page->Name();
    }
  EXPECT_EQ(sheets, 3) << "each page read once, as its page control's child";
  EXPECT_EQ(copy->Tabs()->Count(), 3);
  UnRegisterClass(TkvTabSheet::StaticClass());
  UnRegisterClass(TkvPageControl::StaticClass());
}

// A page control on a form being designed.
class TDesignedPageControl : public TkvPageControl {
 public:
  explicit TDesignedPageControl(TComponent* AOwner) : TkvPageControl(AOwner) {
    TComponentState state = ComponentState();
    state.Include(csDesigning);
    SetComponentState(state);
  }
};

TEST_F(kvPageControlTest, WhileDesigningAControlDroppedOntoThePageControlGoesToItsParent) {
  auto* designed = new TDesignedPageControl(Form);
  designed->SetParent(Form);
  designed->SetStyle(50);
  designed->SetBounds(20, 30, 300, 150);
  auto* page = new TkvTabSheet(Form);
  page->SetPageControl(designed);
  EXPECT_EQ(page->Parent(), designed) << "a page stays";
  const struct {
    TkvPageControl* Target;
    bool OntoThePage;
    TWinControl* Parent;
    TPoint Place;
  } cases[] = {
      {designed, false, Form, {25, 37}},         // moved, shifted by the page control's place
      {designed, true, page, {5, 7}},            // dropped onto a page
      {Pages, false, Pages, {5, 7}},             // not designing
  };
  for (const auto& c : cases) {
    auto* button = new TButton(Form);
    button->SetBounds(5, 7, 50, 20);
    button->SetParent(c.OntoThePage ? static_cast<TWinControl*>(page) : c.Target);
    EXPECT_EQ(button->Parent(), c.Parent) << c.Parent->ClassName();
    EXPECT_EQ(TPoint(button->Left(), button->Top()), c.Place) << c.Parent->ClassName();
    EXPECT_EQ(TSize(button->Width(), button->Height()), TSize(50, 20));
    delete button;
  }
  EXPECT_EQ(designed->PageCount(), 1);
}

TEST_F(kvPageControlTest, AClickFocusesThePageControlOnlyOnTheActivePagesTab) {
  TkvTabSheet* a = AddPage("A");
  TkvTabSheet* b = AddPage("B");
  AddPage("C");
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(350, 0, 50, 20);
  ShowForm();
  a->SetTabVisible(false);
  ASSERT_EQ(Pages->ActivePage(), b);
  EXPECT_NE(Pages->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0) << "the arrows are the control's";
  Form->SetActiveControl(edit);
  TMouseOn mouse(Pages);
  const TRect tabB = Pages->VisibleTabs()->GetTab(0)->GetVisibleRect(), tabC = Pages->VisibleTabs()->GetTab(1)->GetVisibleRect();
  mouse.Press(TPoint(tabB.Left + 10, tabB.Top + 5));
  mouse.Release(TPoint(tabB.Left + 10, tabB.Top + 5));
  EXPECT_EQ(Form->ActiveControl(), Pages) << "the active page's tab focuses, with a hidden tab before it";
  Form->SetActiveControl(edit);
  mouse.Press(TPoint(tabC.Left + 10, tabC.Top + 5));
  mouse.Release(TPoint(tabC.Left + 10, tabC.Top + 5));
  EXPECT_EQ(Pages->ActivePage()->Caption(), "C") << "another tab is selected";
  EXPECT_EQ(Form->ActiveControl(), edit) << "without taking the focus";
}

TEST_F(kvPageControlTest, FocusInsideTheOldPageMovesIntoTheNewPage) {
  TkvTabSheet* a = AddPage("A");
  TkvTabSheet* b = AddPage("B");
  auto* editA = new TEdit(Form);
  editA->SetParent(a);
  auto* editB = new TEdit(Form);
  editB->SetParent(b);
  ShowForm();
  Form->SetActiveControl(editA);
  Pages->SetActivePage(b);
  EXPECT_EQ(Form->ActiveControl(), editB) << "the new page's first control takes the focus";
}

struct TRaisingShow {
  int Handled = 0;
  void Show(TObject*) { throw Exception("show failed"); }
  void Sink(TObject*, const Exception& E) {
    EXPECT_EQ(E.Message(), "show failed");
    ++Handled;
  }
};

TEST_F(kvPageControlTest, AnExceptionInOnShowGoesToTheApplicationsHandler) {
  TRaisingShow raising;
  Application->SetOnException(TExceptionEvent(&raising, &TRaisingShow::Sink));
  AddPage("A");
  TkvTabSheet* b = AddPage("B");
  b->SetOnShow(TNotifyEvent(&raising, &TRaisingShow::Show));
  ShowForm();
  Pages->SetActivePage(b);
  EXPECT_EQ(Pages->ActivePage(), b);
  EXPECT_EQ(raising.Handled, 1);
  Application->SetOnException(nullptr);
}

// A page that counts its frame paints.
class TCountingSheet : public TkvTabSheet {
 public:
  using TkvTabSheet::TkvTabSheet;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCPAINT) ++FramePaints;
    TkvTabSheet::WndProc(Message);
  }
  int FramePaints = 0;
};

TEST_F(kvPageControlTest, APageRepaintsItsBorderOnColourChangesAndItselfWhenItMoves) {
  auto* page = new TCountingSheet(Form);
  page->SetPageControl(Pages);
  ShowForm();
  Application->ProcessMessages();
  TRect update;
  ASSERT_FALSE(GetUpdateRect(page->Handle(), &update, false));
  const struct {
    Integer BorderWidth;
    bool ParentColor;
    bool FramePainted;
  } cases[] = {{0, false, false}, {4, false, true}, {4, true, true}};
  for (const auto& c : cases) {
    page->SetBorderWidth(c.BorderWidth);
    Application->ProcessMessages();
    page->FramePaints = 0;
    if (c.ParentColor) {
      page->SetParentColor(true);
      Pages->SetColor(clAqua);
    } else {
      page->SetColor(page->Color() == clYellow ? clLime : clYellow);
    }
    EXPECT_TRUE(GetUpdateRect(page->Handle(), &update, false)) << c.BorderWidth << c.ParentColor;
    Application->ProcessMessages();
    EXPECT_EQ(page->FramePaints > 0, c.FramePainted) << c.BorderWidth << c.ParentColor;
  }
  // Moved without a change of size, the page repaints the page control's background at its new place.
  Application->ProcessMessages();
  ASSERT_FALSE(GetUpdateRect(page->Handle(), &update, false));
  SetWindowPos(page->Handle(), nullptr, page->Left() + 3, page->Top() + 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetUpdateRect(page->Handle(), &update, false));
  EXPECT_EQ(update, page->ClientRect());
}

TEST_F(kvPageControlTest, ANativePageWithABorderRepaintsItsFrameWhenThePagesAreAligned) {
  TRecordingThemes recording;
  Pages->SetStyle(1);
  auto* page = new TCountingSheet(Form);
  page->SetPageControl(Pages);
  page->SetBorderWidth(3);
  ShowForm();
  for (bool native : {false, true}) {
    Pages->LookAndFeel()->SetNativeStyle(native);
    ASSERT_EQ(Pages->Painter()->IsNativePainting(), native);
    Application->ProcessMessages();
    page->FramePaints = 0;
    Pages->Realign();
    Application->ProcessMessages();
    EXPECT_EQ(page->FramePaints > 0, native);
  }
  recording.Remove();
}

TEST_F(kvPageControlTest, TheGoDialogListsEnabledVisibleTabsAndPicksOne) {
  AddPage("&Zeta");
  TkvTabSheet* hidden = AddPage("Hidden");
  TkvTabSheet* disabled = AddPage("Off");
  AddPage("Alpha");
  AddPage("Be&ta");
  hidden->SetTabVisible(false);
  disabled->SetEnabled(false);
  auto captions = [&](bool ASort) {
    String s;
    for (const auto& e : TkvPCGoDialog::BuildEntries(Pages, ASort)) s += e.Caption + "=" + IntToStr(e.TabIndex) + " ";
    return s;
  };
  EXPECT_EQ(captions(false), "&Zeta=0 Alpha=3 Be&ta=4 ");
  EXPECT_EQ(captions(true), "Alpha=3 Be&ta=4 &Zeta=0 ") << "sorted by the letters alone";

  ShowForm();
  TScriptedMenuService menus;
  SetMenuService(&menus);
  menus.Choose("Alpha");
  Pages->SetOptions(Pages->Options() + TkvPCOptions{pcoSort});
  Pages->ShowGoDialog();
  SetMenuService(nullptr);
  ASSERT_EQ(menus.Popups().size(), 1u);
  EXPECT_EQ(menus.Popups()[0].Captions, (std::vector<String>{"Alpha", "Be&ta", "&Zeta"}));
  EXPECT_EQ(Pages->TabIndex(), 3);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Alpha");
  EXPECT_FALSE(Pages->GoDialogShowing());
}

// Frees the page control or a page from one of the change events, once.
struct TFreeingHandler {
  String Event;
  std::function<void()> Free;
  void Fire(const char* AEvent) {
    if (Event != AEvent || !Free) return;
    auto free = std::move(Free);
    Free = nullptr;
    free();
  }
  void Changing(TObject*, bool&) { Fire("changing"); }
  void PageChanging(TObject*, TkvTabSheet*, bool&) { Fire("pagechanging"); }
  void Change(TObject*) { Fire("change"); }
};

TEST_F(kvPageControlTest, HidingTheActiveTabSurvivesAHandlerFreeingThePageControlOrThePage) {
  for (const char* event : {"changing", "pagechanging", "change"})
    for (const char* victim : {"control", "active page", "next page"}) {
      SCOPED_TRACE(String(event) + " frees the " + victim);
      if (!Pages) {
        Pages = new TkvPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetStyle(50);
      }
      TWeakRef<TkvPageControl> control(Pages);
      TkvTabSheet* a = AddPage("A");
      TkvTabSheet* b = AddPage("B");
      TkvTabSheet* c = AddPage("C");
      Pages->SetActivePage(b);
      TFreeingHandler handler{event, nullptr};
      const String v = victim;
      if (v == "control") {
        handler.Free = [this] { FreeAndNil(Pages); };
      } else if (v == "active page") {
        handler.Free = [b] { delete b; };
      } else {
        handler.Free = [c] { delete c; };
      }
      Pages->SetOnChanging(TkvTabChangingEvent(&handler, &TFreeingHandler::Changing));
      Pages->SetOnPageChanging(TkvPageChangingEvent(&handler, &TFreeingHandler::PageChanging));
      Pages->SetOnChange(TNotifyEvent(&handler, &TFreeingHandler::Change));
      b->SetTabVisible(false);
      EXPECT_FALSE(handler.Free) << "the handler ran";
      if (v == "control") {
        EXPECT_FALSE(control);
        continue;
      }
      ASSERT_TRUE(control);
      Pages->SetOnChanging(nullptr);
      Pages->SetOnPageChanging(nullptr);
      Pages->SetOnChange(nullptr);
      TkvTabSheet* active = Pages->ActivePage();
      EXPECT_EQ(Pages->TabIndex(), active && active->TabVisible() ? active->PageIndex() : -1)
          << "the active page and the tab agree";
      EXPECT_EQ(Pages->Tabs()->Count(), Pages->PageCount());
      if (active) {
        EXPECT_TRUE(active->Visible());
      }
      for (Integer i = 0; i < Pages->PageCount(); ++i) {
        if (Pages->Pages(i) != active) {
          EXPECT_FALSE(Pages->Pages(i)->Visible()) << i;
        }
      }
      while (Pages->PageCount() > 0) delete Pages->Pages(0);
      (void)a;
    }
}

TEST_F(kvPageControlTest, RemovingAPageKeepsTheActivePageUnlessItWasTheOneRemoved) {
  const struct {
    const char* Removed;
    bool Allow;
    const char* Active;
    const char* Events;
  } cases[] = {
      {"A", true, "C", ""},
      {"A", false, "C", ""},
      {"D", true, "C", ""},
      {"C", true, "D", "pagechanging D, change"},
      {"C", false, "nil", "pagechanging D"},
      {"only", true, "nil", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Removed) + (c.Allow ? " allowed" : " refused"));
    std::map<String, TkvTabSheet*> pages;
    const bool only = String(c.Removed) == "only";
    for (const char* caption : {"A", "B", "C", "D"}) {
      if (only && String(caption) != "A") continue;
      pages[caption] = AddPage(caption);
    }
    if (only) pages["only"] = pages["A"];
    Pages->SetActivePage(only ? pages["A"] : pages["C"]);
    TEventLog log;
    log.AllowChange = c.Allow;
    Pages->SetOnChanging(TkvTabChangingEvent(&log, &TEventLog::Changing));
    Pages->SetOnChange(TNotifyEvent(&log, &TEventLog::Change));
    Pages->SetOnPageChanging(TkvPageChangingEvent(&log, &TEventLog::PageChanging));
    delete pages[c.Removed];
    EXPECT_EQ(log.Joined(), c.Events);
    TkvTabSheet* active = Pages->ActivePage();
    EXPECT_EQ(active ? active->Caption() : String("nil"), c.Active);
    EXPECT_EQ(Pages->TabIndex(), active ? active->PageIndex() : -1) << "ActivePage and TabIndex name one page";
    if (active) {
      EXPECT_TRUE(active->Visible());
      EXPECT_EQ(Pages->SelectedVisibleIndex(), active->Tab()->GetVisibleIndex());
      EXPECT_TRUE(active->Tab()->IsActive());
    }
    Pages->SetOnChanging(nullptr);
    Pages->SetOnChange(nullptr);
    Pages->SetOnPageChanging(nullptr);
    while (Pages->PageCount() > 0) delete Pages->Pages(0);
  }
}

TEST_F(kvPageControlTest, ShowingAControlOnAnInactivePageActivatesThatPageFirst) {
  TkvTabSheet* a = AddPage("A");
  TkvTabSheet* b = AddPage("B");
  auto* inner = new TkvPageControl(Form);
  inner->SetStyle(50);
  inner->SetParent(b);
  auto* innerA = new TkvTabSheet(Form);
  innerA->SetCaption("IA");
  innerA->SetPageControl(inner);
  auto* innerB = new TkvTabSheet(Form);
  innerB->SetCaption("IB");
  innerB->SetPageControl(inner);
  auto* edit = new TEdit(Form);
  edit->SetParent(innerB);
  edit->SetVisible(false);
  ShowForm();
  ASSERT_EQ(Pages->ActivePage(), a);
  ASSERT_EQ(inner->ActivePage(), innerA);

  TEventLog log;
  log.AllowChange = false;
  Pages->SetOnPageChanging(TkvPageChangingEvent(&log, &TEventLog::PageChanging));
  edit->Show();
  EXPECT_EQ(log.Joined(), "pagechanging B");
  EXPECT_EQ(Pages->ActivePage(), a) << "refused: nothing shows";
  EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(edit->Showing());
  EXPECT_FALSE(edit->Visible());

  log.AllowChange = true;
  log.Items.clear();
  edit->Show();
  EXPECT_EQ(log.Joined(), "pagechanging B");
  EXPECT_EQ(Pages->ActivePage(), b);
  EXPECT_EQ(Pages->TabIndex(), 1);
  EXPECT_FALSE(a->Visible()) << "the page shows instead of the active one, not beside it";
  EXPECT_EQ(inner->ActivePage(), innerB);
  EXPECT_FALSE(innerA->Visible());
  EXPECT_TRUE(edit->Showing());
  Pages->SetOnPageChanging(nullptr);
}

struct TUnDockLog {
  bool Allow = true;
  int Asked = 0;
  void UnDock(TObject*, TControl*, TWinControl*, bool& AAllow) {
    ++Asked;
    AAllow = Allow;
  }
};

TEST_F(kvPageControlTest, ADockedWindowTakesAPageOfItsOwnAndLeavesWithIt) {
  Pages->SetDockSite(true);
  AddPage("A");
  ShowForm();
  auto* tool = new TForm(Form);
  tool->SetCaption("Werkzeug\r\nzweite Zeile");
  tool->SetBounds(420, 300, 120, 80);
  tool->Show();
  EXPECT_TRUE(tool->ManualDock(Pages));
  ASSERT_EQ(Pages->PageCount(), 2);
  TkvTabSheet* page = Pages->Pages(1);
  EXPECT_EQ(page->Caption(), "Werkzeug") << "the caption's first line";
  EXPECT_EQ(tool->Parent(), page);
  EXPECT_EQ(tool->HostDockSite(), Pages);
  EXPECT_EQ(tool->Align(), alClient);
  EXPECT_EQ(Pages->ActivePage(), page) << "a visible window's page becomes active";
  EXPECT_EQ(Pages->DockClientCount(), 1);

  tool->SetCaption("Neu\nmehr");
  EXPECT_EQ(page->Caption(), "Neu");
  tool->Hide();
  EXPECT_FALSE(page->TabVisible()) << "a hidden window hides its tab";
  EXPECT_EQ(Pages->ActivePage()->Caption(), "A");
  tool->Show();
  EXPECT_TRUE(page->TabVisible());

  AddPage("C");
  EXPECT_TRUE(tool->ManualDock(Pages));
  EXPECT_EQ(Pages->PageCount(), 3) << "docked again: no second page";
  EXPECT_EQ(page->PageIndex(), 2) << "its page moves last";
  EXPECT_EQ(tool->Parent(), page);
  EXPECT_EQ(tool->Align(), alClient);

  TUnDockLog log;
  Pages->SetOnUnDock(TUnDockEvent(&log, &TUnDockLog::UnDock));
  log.Allow = false;
  Pages->SetActivePage(page);
  EXPECT_FALSE(tool->ManualDock(nullptr)) << "OnUnDock refuses";
  EXPECT_EQ(log.Asked, 1);
  EXPECT_EQ(tool->Parent(), page);
  EXPECT_EQ(Pages->PageCount(), 3);

  log.Allow = true;
  TWeakRef<TkvTabSheet> gone(page);
  EXPECT_TRUE(tool->ManualDock(nullptr));
  EXPECT_FALSE(gone) << "undocking frees the page";
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "A") << "the next page, wrapping";
  EXPECT_EQ(Pages->TabIndex(), 0);
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_EQ(tool->HostDockSite(), nullptr);
  EXPECT_EQ(tool->Align(), alNone);
  EXPECT_TRUE(tool->Floating());
  EXPECT_TRUE(tool->Showing()) << "a window of its own on the screen";
  EXPECT_EQ(Pages->DockClientCount(), 0);
  Pages->SetOnUnDock(nullptr);
}

TEST_F(kvPageControlTest, ManualDockRefusesWhatIsNoDockSiteOrLiesInTheControl) {
  AddPage("A");
  ShowForm();
  auto* tool = new TForm(Form);
  tool->SetCaption("Werkzeug");
  EXPECT_FALSE(tool->ManualDock(Pages)) << "no dock site";
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(tool->Parent(), nullptr);
  Pages->SetDockSite(true);
  EXPECT_FALSE(Form->ManualDock(Pages)) << "the site lies in the form";
  EXPECT_FALSE(Pages->ManualDock(Pages)) << "into itself";
  EXPECT_EQ(Pages->Parent(), Form);
  EXPECT_EQ(Pages->PageCount(), 1);

  tool->SetVisible(false);
  EXPECT_TRUE(tool->ManualDock(Pages));
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_FALSE(Pages->Pages(1)->TabVisible()) << "a hidden window's tab is hidden";
  EXPECT_EQ(Pages->ActivePage()->Caption(), "A") << "and its page not shown";

  // A control that is no form floats in a tool window of its own.
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(400, 10, 80, 20);
  EXPECT_TRUE(edit->ManualDock(Pages));
  EXPECT_EQ(edit->HostDockSite(), Pages);
  EXPECT_TRUE(edit->ManualDock(nullptr));
  auto* host = dynamic_cast<TCustomForm*>(edit->Parent());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->BorderStyle(), bsToolWindow);
  EXPECT_TRUE(edit->Floating());
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_TRUE(edit->ManualDock(Pages)) << "and docks back from it";
  EXPECT_FALSE(edit->Floating());
  Application->ProcessMessages();
}

TEST_F(kvPageControlTest, ADockDragShowsItsRectangleDocksOnTheSiteAndFloatsElsewhere) {
  Pages->SetDockSite(true);
  AddPage("A");
  ShowForm();
  auto* tool = new TForm(Form);
  tool->SetCaption("Werkzeug");
  tool->SetBounds(700, 100, 120, 80);
  tool->SetDragKind(dkDock);
  tool->SetDragMode(dmAutomatic);
  tool->Show();
  Application->ProcessMessages();
  auto button = [](TPoint AAt, bool ADown) {
    InputMouseMove(AAt);
    InputMouseButton(AAt, TInputButton::Left, ADown);
    Application->ProcessMessages();
  };
  auto move = [](TPoint AAt) {
    InputMouseMove(AAt);
    Application->ProcessMessages();
  };
  auto shownRect = [] {
    TRect r;
    HWND overlay = FindWindow("KorvadaDockRect", String());
    if (!overlay || !IsWindowVisible(overlay)) return TRect();
    GetWindowRect(overlay, r);
    return r;
  };

  button(tool->ClientToScreen(TPoint(60, 40)), true);
  ASSERT_TRUE(tool->Dragging());
  const TPoint over = Pages->ClientToScreen(TPoint(150, 75));
  move(over);
  const TPoint corner = Pages->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(shownRect(), TRect(corner.X, corner.Y, corner.X + Pages->Width(), corner.Y + Pages->Height()))
      << "over the page control: its rectangle";
  button(over, false);
  EXPECT_FALSE(tool->Dragging());
  EXPECT_EQ(shownRect(), TRect()) << "the overlay goes with the drag";
  EXPECT_EQ(tool->HostDockSite(), Pages);
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Werkzeug");

  // Its tab drags it out again, past the threshold; dropped off any dock site it floats.
  const TPoint onTab = Pages->ClientToScreen(CenterPoint(Pages->VisibleTabs()->GetTab(1)->GetVisibleRect()));
  button(onTab, true);
  EXPECT_FALSE(tool->Dragging()) << "not at the press";
  move(TPoint(onTab.X + 2, onTab.Y));
  EXPECT_FALSE(tool->Dragging()) << "nor within the threshold";
  move(TPoint(onTab.X + 12, onTab.Y));
  ASSERT_TRUE(tool->Dragging());
  move(TPoint(900, 600));
  EXPECT_EQ(shownRect().Width(), tool->Width()) << "floating: the window's own size";
  button(TPoint(900, 600), false);
  EXPECT_TRUE(tool->Floating());
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "A");

  // Docked again, a double click on its tab floats it.
  ASSERT_TRUE(tool->ManualDock(Pages));
  for (int click = 0; click < 2; ++click) {
    button(onTab, true);
    button(onTab, false);
  }
  EXPECT_FALSE(tool->Dragging());
  EXPECT_TRUE(tool->Floating());
  EXPECT_EQ(Pages->PageCount(), 1);
}

}  // namespace
