// Page control changes and their veto, status bar panel geometry, owner
// drawing and size grip, progress bar stepping; tool bars by mouse, list and tree views by
// keys and mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"

namespace {

class ComCtrlsTest : public WinTest {};

class TCountingStatusBar : public TStatusBar {
 public:
  using TStatusBar::TStatusBar;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TStatusBar::Paint();
  }
};

TEST_F(ComCtrlsTest, UserPageChangesAskOnChangingAndMayBeRefused) {
  auto* pc = new TPageControl(Form);
  pc->SetBounds(0, 0, 300, 200);
  pc->SetParent(Form);
  TTabSheet* pages[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TTabSheet(Form);
    pages[i]->SetCaption("Seite " + std::to_string(i + 1));
    pages[i]->SetPageControl(pc);
  }
  std::vector<std::string> log;
  bool allow = false;
  pc->SetOnChanging(TTabChangingEvent::Function(
      [&](TObject*, bool& ok) {
        log.push_back("changing " + std::to_string(pc->ActivePageIndex()));
        ok = allow;
      },
      &log));
  pc->SetOnChange(TNotifyEvent::Function([&](TObject*) { log.push_back("change " + std::to_string(pc->ActivePageIndex())); },
                                        &allow));
  ShowForm();
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_TRUE(pages[0]->Visible());
  const TRect tab2 = pc->TabRect(2);
  Press(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  Release(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  allow = true;
  Press(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  Release(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  EXPECT_TRUE(pages[2]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  // Programmatic changes ask nobody.
  pc->SetActivePageIndex(1);
  EXPECT_EQ(log, (std::vector<std::string>{"changing 0", "changing 0", "change 2"}));
  // A hidden tab is skipped by the keyboard and takes no tab rectangle.
  pages[2]->SetTabVisible(false);
  EXPECT_EQ(pc->TabCount(), 2);
  EXPECT_EQ(pages[2]->TabIndex(), -1);
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(pc->PageCount(), 3);
  delete pages[1];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->Pages(1), pages[2]);
}

TEST_F(ComCtrlsTest, MultiLineTabsWrapIntoRowsAndShrinkTheDisplay) {
  auto* pc = new TPageControl(Form);
  pc->SetBounds(0, 0, 120, 200);
  pc->SetParent(Form);
  for (int i = 0; i < 4; ++i) {
    auto* s = new TTabSheet(Form);
    s->SetCaption("Registerkarte");
    s->SetPageControl(pc);
  }
  const int singleTop = pc->DisplayRect().Top;
  pc->SetMultiLine(true);
  EXPECT_GT(pc->TabRect(3).Top, pc->TabRect(0).Top);
  EXPECT_GT(pc->DisplayRect().Top, singleTop);
  EXPECT_EQ(pc->ActivePage()->BoundsRect(), pc->DisplayRect());
}

// The tabs are measured when they are read: after every change of pages,
// captions, visibility, font, width and wrapping, each reader answers what the
// control's state at that moment gives, on a page control never shown.
TEST_F(ComCtrlsTest, TabsAnswerForTheLatestChangeWhenRead) {
  auto* pc = new TPageControl(Form);
  pc->SetBounds(0, 0, 200, 150);
  pc->SetParent(Form);
  auto expectedTabs = [&] {
    std::vector<TRect> tabs;
    const int height = CalcTextRect(pc->Font(), "Xg", TRect(), DT_SINGLELINE).Height() + 6;
    int x = 2, row = 0;
    for (int i = 0; i < pc->PageCount(); ++i) {
      TTabSheet* s = pc->Pages(i);
      if (!s->TabVisible()) continue;
      const int w = std::max(20, CalcTextRect(pc->Font(), StripHotkey(s->Caption()), TRect(), DT_SINGLELINE).Width() + 12);
      if (pc->MultiLine() && x > 2 && x + w > pc->Width() - 2) {
        x = 2;
        ++row;
      }
      tabs.push_back(Bounds(x, 2 + row * height, w, height));
      x += w;
    }
    return tabs;
  };
  std::vector<TTabSheet*> sheets;
  auto addPage = [&](const char* caption) {
    auto* s = new TTabSheet(Form);
    s->SetPageControl(pc);
    s->SetCaption(caption);
    sheets.push_back(s);
  };
  const struct {
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"no pages", [] {}},
      {"one page", [&] { addPage("&Erste"); }},
      {"three pages", [&] { addPage("Zweite Seite"); addPage("Dritte"); }},
      {"a longer caption", [&] { sheets[0]->SetCaption("Die erste Seite"); }},
      {"a hidden tab", [&] { sheets[1]->SetTabVisible(false); }},
      {"a larger font", [&] { pc->Font()->SetSize(14); }},
      {"wrapped rows", [&] { pc->SetMultiLine(true); }},
      {"a wider control", [&] { pc->SetWidth(600); }},
      {"the tab shown again, moved first", [&] { sheets[1]->SetTabVisible(true); sheets[1]->SetPageIndex(0); }},
      {"a page freed", [&] { delete sheets[2]; sheets.pop_back(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    const std::vector<TRect> tabs = expectedTabs();
    ASSERT_EQ(pc->TabCount(), static_cast<int>(tabs.size()));
    for (int i = 0; i < pc->TabCount(); ++i) {
      EXPECT_EQ(pc->TabRect(i), tabs[static_cast<size_t>(i)]) << i;
      const TRect& r = tabs[static_cast<size_t>(i)];
      EXPECT_EQ(pc->IndexOfTabAt(r.Left + 1, r.Top + 1), i);
    }
    const int top = tabs.empty() ? 0 : tabs.back().Bottom;
    EXPECT_EQ(pc->DisplayRect(), TRect(4, top + 4, pc->Width() - 4, pc->Height() - 4));
    if (pc->ActivePage()) {
      EXPECT_EQ(pc->ActivePage()->BoundsRect(), pc->DisplayRect());
    }
  }
}

TEST_F(ComCtrlsTest, StatusPanelWidthsWithARestPanel) {
  auto* sb = new TStatusBar(Form);
  sb->SetParent(Form);
  sb->SetAlign(alNone);
  sb->SetBounds(0, 0, 400, 20);
  const struct {
    std::vector<int> widths;
    std::vector<std::pair<int, int>> edges;
  } cases[] = {
      {{100, -1, 80}, {{0, 100}, {100, 320}, {320, 400}}},
      {{100, 50}, {{0, 100}, {100, 400}}},
      {{-1, -1, 100}, {{0, 150}, {150, 300}, {300, 400}}},
      {{300, 200, -1}, {{0, 300}, {300, 500}, {500, 500}}},
  };
  for (const auto& c : cases) {
    sb->Panels()->Clear();
    for (int w : c.widths) sb->Panels()->Add()->SetWidth(w);
    for (size_t i = 0; i < c.edges.size(); ++i) {
      const TRect r = sb->PanelRect(static_cast<int>(i));
      EXPECT_EQ(std::make_pair(r.Left, r.Right), c.edges[i]) << "panel " << i << " of case " << c.widths.size();
      EXPECT_EQ(r.Height(), sb->ClientHeight());
    }
  }
  EXPECT_TRUE(sb->PanelRect(9).IsEmpty());
}

TEST_F(ComCtrlsTest, OwnerDrawnPanelsAndSimpleTextPaintAtOnce) {
  auto* sb = new TCountingStatusBar(Form);
  sb->SetParent(Form);
  sb->Panels()->Add()->SetWidth(60);
  TStatusPanel* drawn = sb->Panels()->Add();
  drawn->SetStyle(psOwnerDraw);
  std::vector<TRect> rects;
  sb->SetOnDrawPanel(TDrawPanelEvent::Function(
      [&](TStatusBar*, TStatusPanel* p, const TRect& r) {
        EXPECT_EQ(p, drawn);
        rects.push_back(r);
      },
      &rects));
  ShowForm();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_GE(rects[0].Left, sb->PanelRect(1).Left);
  EXPECT_LE(rects[0].Right, sb->PanelRect(1).Right);
  sb->SetSimplePanel(true);
  Pump();
  rects.clear();
  const int before = sb->Paints;
  // The text is on the screen before any message is handled.
  sb->SetSimpleText("Lädt …");
  EXPECT_EQ(sb->Paints, before + 1);
  EXPECT_TRUE(rects.empty());
}

TEST_F(ComCtrlsTest, TheStatusBarsGripShowsAndAnswersOnlyWhileItsFormCanBeSized) {
  Form->SetBorderStyle(bsSizeable);
  auto* sb = new TStatusBar(Form);
  sb->SetParent(Form);
  sb->Panels()->Add()->SetWidth(-1);
  ShowForm();
  const int w = sb->ClientWidth(), h = sb->ClientHeight();
  auto hit = [&](int x, int y) { return SendMessage(sb->Handle(), WM_NCHITTEST, 0, PointToLParam(ScreenOf(sb, x, y))); };
  auto pixel = [&](int x, int y) {
    TBitmap shot(sb->Width(), sb->Height());
    sb->PaintTo(shot.Canvas()->Handle(), 0, 0);
    return ColorToRGB(shot.Canvas()->Pixels(x, y));
  };
  const int g = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(hit(w - 1, h - 1), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(w - g, h - g), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(w - g - 1, h - 1), HTCLIENT);
  EXPECT_EQ(hit(w / 2, h / 2), HTCLIENT);
  EXPECT_EQ(pixel(w - 2, h - 1), ColorToRGB(clBtnShadow)) << "the grip's first line";
  Form->SetWindowState(wsMaximized);
  EXPECT_EQ(hit(w - 1, h - 1), HTCLIENT) << "maximized";
  EXPECT_EQ(pixel(w - 2, h - 1), ColorToRGB(clBtnFace));
  Form->SetWindowState(wsNormal);
  Form->SetBorderStyle(bsDialog);
  Pump();
  EXPECT_EQ(hit(sb->ClientWidth() - 1, sb->ClientHeight() - 1), HTCLIENT) << "a dialog frame";
}

TEST_F(ComCtrlsTest, ProgressBarStepsWrapAndDeltasStop) {
  auto* pb = new TProgressBar(Form);
  pb->SetParent(Form);
  pb->SetMax(50);
  const struct {
    const char* op;
    int arg;
    int expected;
  } steps[] = {{"step", 0, 10}, {"by", 25, 35}, {"step", 0, 45}, {"step", 0, 5}, {"by", -20, 0},
               {"pos", 80, 50}, {"by", 5, 50}, {"setstep", -15, 50}, {"step", 0, 35}};
  for (const auto& s : steps) {
    const std::string op = s.op;
    if (op == "step") pb->StepIt();
    else if (op == "by") pb->StepBy(s.arg);
    else if (op == "pos") pb->SetPosition(s.arg);
    else pb->SetStep(s.arg);
    EXPECT_EQ(pb->Position(), s.expected) << s.op << " " << s.arg;
  }
  pb->SetMin(40);
  EXPECT_EQ(pb->Position(), 40);
}


// ---------------------------------------------------------------------------
// Tool bar
// ---------------------------------------------------------------------------

class ToolBarTest : public ComCtrlsTest {
 protected:
  TToolButton* AddButton(TToolBar* bar, TToolButtonStyle style, const char* name) {
    auto* b = new TToolButton(Form);
    b->SetName(name);
    b->SetStyle(style);
    b->SetParent(bar);
    b->SetOnClick(TNotifyEvent::Function([this, b](TObject*) { Clicks.push_back(b->Name()); }, b));
    return b;
  }
  // Clicks apart in time, so that two are never a double click.
  void ClickAt(TControl* c, int x, int y) {
    Clock_.Advance(1000);
    Press(ScreenOf(c, x, y));
    Release(ScreenOf(c, x, y));
  }
  std::vector<String> Clicks;
  TScriptedMenuService Menus;
};

TEST_F(ToolBarTest, ButtonsLineUpAndCheckGroupsAndDropDownsWork) {
  SetMenuService(&Menus);
  auto* bar = new TToolBar(Form);
  bar->SetParent(Form);
  bar->SetIndent(4);
  bar->SetButtonWidth(28);
  bar->SetButtonHeight(24);
  bar->SetFlat(true);
  bar->SetShowHint(true);
  auto* images = new TImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  bar->SetImages(images);
  TToolButton* print = AddButton(bar, tbsButton, "tbPrint");
  TToolButton* setup = AddButton(bar, tbsDropDown, "tbPageSetup");
  TToolButton* sep = AddButton(bar, tbsSeparator, "tbSeparator1");
  TToolButton* explorer = AddButton(bar, tbsCheck, "tbViewExplorer");
  TToolButton* one = AddButton(bar, tbsCheck, "tbOnePage");
  TToolButton* two = AddButton(bar, tbsCheck, "tbTwoPage");
  one->SetGrouped(true);
  two->SetGrouped(true);
  print->SetImageIndex(1);
  print->SetHint("Print");
  auto* styles = NewPopupMenu(Form, "pmPrintStyles", {NewItem("Standard", scNone, false, true, nullptr)});
  setup->SetDropdownMenu(styles);
  ShowForm();

  EXPECT_EQ(bar->ButtonCount(), 6);
  EXPECT_EQ(bar->Buttons(2), sep);
  EXPECT_EQ(sep->Index(), 2);
  EXPECT_EQ(print->Left(), 4);
  EXPECT_EQ(print->Width(), 28);
  EXPECT_EQ(print->Height(), 24);
  EXPECT_EQ(setup->Left(), 32);
  EXPECT_EQ(setup->Width(), 28 + TToolBar::DropDownWidth);
  EXPECT_EQ(sep->Left(), setup->Left() + setup->Width());
  EXPECT_EQ(sep->Width(), 8);
  EXPECT_EQ(explorer->Left(), sep->Left() + 8);

  // A plain button clicks; a check button toggles; a group keeps one down.
  ClickAt(print, 5, 5);
  ClickAt(explorer, 5, 5);
  EXPECT_TRUE(explorer->Down());
  ClickAt(explorer, 5, 5);
  EXPECT_FALSE(explorer->Down());
  ClickAt(one, 5, 5);
  ClickAt(two, 5, 5);
  EXPECT_FALSE(one->Down());
  EXPECT_TRUE(two->Down());
  ClickAt(two, 5, 5);
  EXPECT_TRUE(two->Down());  // without AllowAllUp the last one stays down
  two->SetAllowAllUp(true);
  one->SetAllowAllUp(true);
  ClickAt(two, 5, 5);
  EXPECT_FALSE(two->Down());
  EXPECT_EQ(Clicks, (std::vector<String>{"tbPrint", "tbViewExplorer", "tbViewExplorer", "tbOnePage", "tbTwoPage",
                                        "tbTwoPage", "tbTwoPage"}));

  // The face of a drop-down button clicks it; its arrow opens the menu below it instead.
  Clicks.clear();
  ClickAt(setup, 5, 5);
  EXPECT_EQ(Clicks, std::vector<String>{"tbPageSetup"});
  ClickAt(setup, setup->Width() - 4, 5);
  EXPECT_EQ(Clicks, std::vector<String>{"tbPageSetup"});
  ASSERT_EQ(Menus.Popups().size(), 1u);
  EXPECT_EQ(Menus.Popups()[0].Menu, styles);
  EXPECT_EQ(Menus.Popups()[0].Pos, ScreenOf(setup, 0, setup->Height()));
  EXPECT_EQ(styles->PopupComponent(), setup);

  // A press dragged off the button and released elsewhere clicks nothing; a disabled button neither.
  Press(ScreenOf(print, 5, 5));
  InputMouseMove(ScreenOf(Form, 250, 150));
  Release(ScreenOf(Form, 250, 150));
  print->SetEnabled(false);
  ClickAt(print, 5, 5);
  EXPECT_EQ(Clicks.size(), 1u);

  // The hint of a button shows over it.
  InputMouseMove(ScreenOf(explorer, 3, 3));
  Pump();
  explorer->SetHint("Show Explorer");
  InputMouseMove(ScreenOf(explorer, 5, 5));
  Pump();
  Clock_.Advance(Application->HintPause());
  Pump();
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), "Show Explorer");
  SetMenuService(nullptr);
}

TEST_F(ToolBarTest, WrapableBarsStartNewRowsAndFlatFacesFollowThePointer) {
  auto* bar = new TToolBar(Form);
  bar->SetParent(Form);
  bar->SetAlign(alNone);
  bar->SetBounds(0, 0, 80, 60);
  std::vector<TToolButton*> b;
  for (int i = 0; i < 4; ++i) b.push_back(AddButton(bar, tbsButton, ("b" + std::to_string(i)).c_str()));
  ShowForm();
  EXPECT_EQ(b[2]->Left(), 46);
  EXPECT_EQ(b[3]->Left(), 0);
  EXPECT_EQ(b[3]->Top(), 22);
  bar->SetWrapable(false);
  EXPECT_EQ(b[3]->Left(), 69);
  EXPECT_EQ(b[3]->Top(), 0);
  // A control other than a button takes its place in the row (after the buttons put there before), centred.
  auto* panel = new TProbe(Form);
  panel->SetBounds(200, 0, 30, 10);
  panel->SetParent(bar);
  Pump();
  EXPECT_EQ(panel->Left(), 92);
  EXPECT_EQ(panel->Top(), 6);
  // A flat button under the pointer is raised; pressed it is sunken.
  bar->SetFlat(true);
  InputMouseMove(ScreenOf(b[0], 4, 4));
  Pump();
  EXPECT_FALSE(b[0]->Pressed());
  Press(ScreenOf(b[0], 4, 4));
  EXPECT_TRUE(b[0]->Pressed());
  Release(ScreenOf(b[0], 4, 4));
  EXPECT_FALSE(b[0]->Pressed());
}

// ---------------------------------------------------------------------------
// List view
// ---------------------------------------------------------------------------

class ListViewTest : public ComCtrlsTest {
 protected:
  void SetUp() override {
    ComCtrlsTest::SetUp();
    View = new TListView(Form);
    View->SetBounds(0, 0, 300, 200);
    View->SetParent(Form);
    TListColumn* name = View->Columns()->Add();
    name->SetCaption("Name");
    name->SetWidth(120);
    TListColumn* desc = View->Columns()->Add();
    desc->SetCaption("Description");
    desc->SetWidth(150);
    const char* rows[][2] = {{"Kunden", "Liste"}, {"Artikel", "Bestand"}, {"Lager", "Orte"}, {"Bestellungen", "Offen"}};
    for (auto& r : rows) {
      TListItem* i = View->Items()->Add();
      i->SetCaption(r[0]);
      i->SubItems()->Add(r[1]);
    }
    View->SetOnSelectItem(TLVSelectItemEvent::Function(
        [this](TObject*, TListItem* i, bool s) { Selections.push_back((s ? "+" : "-") + i->Caption()); }, this));
    ShowForm();
    View->SetFocus();
    Pump();
  }
  TPoint RowPoint(int index, int x = 10) {
    return ScreenOf(View, x, View->HeaderHeight() + index * View->RowHeight() + View->RowHeight() / 2);
  }
  std::vector<String> Captions() {
    std::vector<String> r;
    for (int i = 0; i < View->Items()->Count(); ++i) r.push_back(View->Items()->Item(i)->Caption());
    return r;
  }
  TListView* View = nullptr;
  std::vector<String> Selections;
};

TEST_F(ListViewTest, ClicksAndKeysSelectRows) {
  EXPECT_EQ(View->Items()->Item(1)->SubItems()->Strings(0), "Bestand");
  EXPECT_EQ(View->Columns()->Items(1)->Width(), 150);
  Press(RowPoint(1));
  Release(RowPoint(1));
  EXPECT_EQ(View->Selected(), View->Items()->Item(1));
  EXPECT_EQ(View->ItemFocused(), View->Items()->Item(1));
  Key(VK_DOWN);
  EXPECT_EQ(View->Selected(), View->Items()->Item(2));
  EXPECT_EQ(View->SelCount(), 1);
  Key(VK_END);
  EXPECT_EQ(View->Selected(), View->Items()->Item(3));
  Key(VK_HOME);
  EXPECT_EQ(View->Selected(), View->Items()->Item(0));
  EXPECT_EQ(Selections, (std::vector<String>{"+Artikel", "-Artikel", "+Lager", "-Lager", "+Bestellungen",
                                            "-Bestellungen", "+Kunden"}));
  // Only the first column's cell is the item unless RowSelect; a click beside the rows selects nothing.
  EXPECT_EQ(View->GetItemAt(200, RowPoint(1).Y - View->ClientOrigin().Y), nullptr);
  View->SetRowSelect(true);
  EXPECT_EQ(View->GetItemAt(200, RowPoint(1).Y - View->ClientOrigin().Y), View->Items()->Item(1));
  Press(RowPoint(3, 10) + TPoint(0, 3 * View->RowHeight()));
  Release(RowPoint(3, 10) + TPoint(0, 3 * View->RowHeight()));
  EXPECT_EQ(View->Selected(), nullptr);

  // Several with MultiSelect: Shift extends from the anchor, Ctrl toggles one.
  View->SetMultiSelect(true);
  Press(RowPoint(0));
  Release(RowPoint(0));
  InputKey(VK_SHIFT, true);
  Key(VK_DOWN);
  Key(VK_DOWN);
  InputKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(View->SelCount(), 3);
  InputKey(VK_CONTROL, true);
  Press(RowPoint(1));
  Release(RowPoint(1));
  InputKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(View->SelCount(), 2);
  EXPECT_FALSE(View->Items()->Item(1)->Selected());
  EXPECT_EQ(View->FindData(0, nullptr, true, false), View->Items()->Item(0));
  View->Items()->Item(2)->SetData(&Selections);
  EXPECT_EQ(View->FindData(0, &Selections, true, false), View->Items()->Item(2));
  EXPECT_EQ(View->FindData(3, &Selections, false, true), View->Items()->Item(2));
  EXPECT_EQ(View->FindCaption(0, "bes", true, true, false), View->Items()->Item(3));
}

// Texts are written on the row's own colour: no fill of another colour behind them.
TEST_F(ListViewTest, RowsAndNodesPaintTheirTextsOnTheWindowColour) {
  auto* tree = new TTreeView(Form);
  tree->SetBounds(0, 0, 100, 100);
  tree->SetParent(Form);
  tree->Items()->Add(nullptr, "Kunden");
  View->SetLeft(100);
  Pump();
  for (TCustomControl* c : {static_cast<TCustomControl*>(View), static_cast<TCustomControl*>(tree)}) {
    c->Repaint();
    HDC dc = GetDC(c->Handle());
    const int top = c == View ? View->HeaderHeight() : 0;
    const int height = c == View ? View->RowHeight() : tree->RowHeight();
    int text = 0, other = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = 0; x < 90; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        if (p == ColorToRGB(clWindowText)) ++text;
        else if (p != ColorToRGB(clWindow) && p != ColorToRGB(clGrayText)) ++other;
      }
    ReleaseDC(c->Handle(), dc);
    EXPECT_GT(text, 0) << c->ClassName();
    EXPECT_EQ(other, 0) << c->ClassName();
  }
}

TEST_F(ListViewTest, HeaderClicksSortAndSizeColumns) {
  int sortColumn = -1;
  bool descending = false;
  View->SetOnColumnClick(TLVColumnClickEvent::Function(
      [&](TObject*, TListColumn* c) {
        descending = sortColumn == c->Index() && !descending;
        sortColumn = c->Index();
        View->CustomSort(
            [&](TListItem* a, TListItem* b, int column) {
              const String& x = column == 0 ? a->Caption() : a->SubItems()->Strings(0);
              const String& y = column == 0 ? b->Caption() : b->SubItems()->Strings(0);
              const int r = AnsiCompareText(x, y);
              return descending ? -r : r;
            },
            sortColumn);
      },
      &sortColumn));
  const int headerY = View->HeaderHeight() / 2;
  Press(ScreenOf(View, 40, headerY));
  Release(ScreenOf(View, 40, headerY));
  EXPECT_EQ(Captions(), (std::vector<String>{"Artikel", "Bestellungen", "Kunden", "Lager"}));
  Press(ScreenOf(View, 40, headerY));
  Release(ScreenOf(View, 40, headerY));
  EXPECT_EQ(Captions(), (std::vector<String>{"Lager", "Kunden", "Bestellungen", "Artikel"}));
  Press(ScreenOf(View, 160, headerY));
  Release(ScreenOf(View, 160, headerY));
  EXPECT_EQ(Captions(), (std::vector<String>{"Artikel", "Kunden", "Bestellungen", "Lager"}));
  // A release off the header button is no click.
  Press(ScreenOf(View, 40, headerY));
  Release(ScreenOf(View, 160, headerY));
  EXPECT_EQ(sortColumn, 1);

  // Dragging a column's right edge sizes it.
  Press(ScreenOf(View, 120, headerY));
  InputMouseMove(ScreenOf(View, 90, headerY));
  Release(ScreenOf(View, 90, headerY));
  EXPECT_EQ(View->Columns()->Items(0)->Width(), 90);

  // A compare that answers "before" both ways still sorts without fault, keeping ties stable.
  View->CustomSort([](TListItem*, TListItem*, int) { return -1; }, 0);
  EXPECT_EQ(View->Items()->Count(), 4);
  View->CustomSort([](TListItem*, TListItem*, int) { return 0; }, 0);
  View->AlphaSort();
  EXPECT_EQ(Captions(), (std::vector<String>{"Artikel", "Bestellungen", "Kunden", "Lager"}));
}

TEST_F(ListViewTest, CaptionsAreEditedInPlace) {
  std::vector<String> edited;
  View->SetOnEdited(
      TLVEditedEvent::Function([&](TObject*, TListItem*, String& s) { edited.push_back(s); s += "!"; }, &edited));
  Press(RowPoint(0));
  Release(RowPoint(0));
  Key(VK_F2);
  ASSERT_TRUE(View->IsEditing());
  InputText("Kundschaft");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(View->IsEditing());
  EXPECT_EQ(edited, std::vector<String>{"Kundschaft"});
  EXPECT_EQ(View->Items()->Item(0)->Caption(), "Kundschaft!");
  EXPECT_TRUE(View->Focused());
  // Escape drops the text; a read-only view never edits; OnEditing may refuse.
  Key(VK_F2);
  InputText("weg");
  Pump();
  Key(VK_ESCAPE);
  EXPECT_EQ(View->Items()->Item(0)->Caption(), "Kundschaft!");
  View->SetReadOnly(true);
  EXPECT_FALSE(View->Items()->Item(0)->EditCaption());
  View->SetReadOnly(false);
  View->SetOnEditing(TLVEditingEvent::Function([](TObject*, TListItem*, bool& allow) { allow = false; }, nullptr));
  EXPECT_FALSE(View->Items()->Item(0)->EditCaption());
  // Deleting an item tells OnDeletion and drops the focus from it.
  std::vector<String> deleted;
  View->SetOnDeletion(TLVDeletedEvent::Function([&](TObject*, TListItem* i) { deleted.push_back(i->Caption()); }, &deleted));
  View->Items()->Delete(0);
  EXPECT_EQ(deleted, std::vector<String>{"Kundschaft!"});
  EXPECT_EQ(View->ItemFocused(), nullptr);
  View->Items()->Clear();
  EXPECT_EQ(deleted.size(), 4u);
}

// ---------------------------------------------------------------------------
// Tree view
// ---------------------------------------------------------------------------

class TreeViewTest : public ComCtrlsTest {
 protected:
  void SetUp() override {
    ComCtrlsTest::SetUp();
    Tree = new TTreeView(Form);
    Tree->SetBounds(0, 0, 250, 200);
    Tree->SetParent(Form);
    Root = Tree->Items()->Add(nullptr, "Reports");
    Sales = Tree->Items()->AddChild(Root, "Sales");
    Tree->Items()->AddChild(Sales, "January");
    Tree->Items()->AddChild(Sales, "February");
    Stock = Tree->Items()->AddChild(Root, "Stock");
    Lazy = Tree->Items()->AddChild(Root, "Archive");
    Lazy->SetHasChildren(true);
    Tree->SetOnChange(TTVChangedEvent::Function([this](TObject*, TTreeNode* n) { Changes.push_back(n ? n->Text() : "-"); }, this));
    ShowForm();
    Tree->SetFocus();
    Pump();
  }
  TPoint RowPoint(int row, int x) { return ScreenOf(Tree, x, row * Tree->RowHeight() + Tree->RowHeight() / 2); }
  TTreeView* Tree = nullptr;
  TTreeNode *Root = nullptr, *Sales = nullptr, *Stock = nullptr, *Lazy = nullptr;
  std::vector<String> Changes;
};

// A node shows its image, the selected image while it is selected; a tool
// button its image of the bar's list.
TEST_F(TreeViewTest, NodesAndToolButtonsDrawTheirImages) {
  auto* images = new TImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  for (TColor c : {clRed, clLime}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&b, nullptr);
  }
  Tree->SetImages(images);
  Root->SetImageIndex(0);
  Root->SetSelectedIndex(1);
  auto count = [](TWinControl* c, TColor color, TRect r) {
    c->Repaint();
    HDC dc = GetDC(c->Handle());
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += GetPixel(dc, x, y) == ColorToRGB(color);
    ReleaseDC(c->Handle(), dc);
    return n;
  };
  const TRect row(0, 0, Tree->ClientWidth(), Tree->RowHeight());
  EXPECT_EQ(count(Tree, clRed, row), 256);
  EXPECT_EQ(count(Tree, clLime, row), 0);
  Tree->SetSelected(Root);
  EXPECT_EQ(count(Tree, clRed, row), 0);
  EXPECT_EQ(count(Tree, clLime, row), 256);

  auto* bar = new TToolBar(Form);
  bar->SetParent(Form);
  bar->SetImages(images);
  auto* button = new TToolButton(Form);
  button->SetParent(bar);
  button->SetImageIndex(1);
  Pump();
  const TRect face = button->BoundsRect();
  EXPECT_EQ(count(bar, clLime, face), 256);
  button->SetEnabled(false);
  EXPECT_EQ(count(bar, clLime, face), 0);
}

TEST_F(TreeViewTest, NodesFormATreeWalkedDepthFirst) {
  EXPECT_EQ(Tree->Items()->Count(), 6);
  EXPECT_EQ(Tree->Items()->Item(2)->Text(), "January");
  EXPECT_EQ(Sales->Item(1)->Level(), 2);
  EXPECT_EQ(Stock->Index(), 1);
  EXPECT_EQ(Stock->AbsoluteIndex(), 4);
  EXPECT_EQ(Stock->GetPrev()->Text(), "February");
  EXPECT_EQ(Sales->GetNextSibling(), Stock);
  EXPECT_TRUE(Sales->Item(0)->HasAsParent(Root));
  EXPECT_TRUE(Lazy->HasChildren());
  EXPECT_FALSE(Sales->Item(0)->IsVisible());
  // Moving a node takes its children along; moving it under itself is refused.
  Sales->MoveTo(Stock, naAddChild);
  EXPECT_EQ(Sales->Parent(), Stock);
  EXPECT_EQ(Tree->Items()->Item(3)->Text(), "January");
  Stock->MoveTo(Sales, naAddChild);
  EXPECT_EQ(Stock->Parent(), Root);
  Sales->MoveTo(Stock, naInsert);
  EXPECT_EQ(Root->Item(0), Sales);
  Root->CustomSort([](TTreeNode* a, TTreeNode* b, int) { return -AnsiCompareText(a->Text(), b->Text()); }, 0);
  EXPECT_EQ(Root->Item(0), Stock);
  Tree->AlphaSort();
  EXPECT_EQ(Root->Item(0), Lazy);
  EXPECT_EQ(Sales->Item(0)->Text(), "February");
}

TEST_F(TreeViewTest, KeysMoveExpandAndCollapse) {
  // Archive fills its children when it first expands.
  Tree->SetOnExpanding(TTVExpandingEvent::Function(
      [this](TObject*, TTreeNode* n, bool&) {
        if (n == Lazy && n->Count() == 0) Tree->Items()->AddChild(n, "1999");
      },
      this));
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Root);
  Key(VK_RIGHT);
  EXPECT_TRUE(Root->Expanded());
  Key(VK_RIGHT);
  EXPECT_EQ(Tree->Selected(), Sales);
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Stock);
  Key(VK_END);
  EXPECT_EQ(Tree->Selected(), Lazy);
  Key(VK_ADD);
  ASSERT_EQ(Lazy->Count(), 1);
  EXPECT_TRUE(Lazy->Expanded());
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected()->Text(), "1999");
  Key(VK_LEFT);
  EXPECT_EQ(Tree->Selected(), Lazy);
  Key(VK_LEFT);
  EXPECT_FALSE(Lazy->Expanded());
  Key(VK_HOME);
  Key(VK_MULTIPLY);
  EXPECT_TRUE(Sales->Expanded());
  // Collapsing a node with the selection inside moves the selection to it.
  Tree->SetSelected(Sales->Item(1));
  Root->Collapse(false);
  EXPECT_EQ(Tree->Selected(), Root);
  EXPECT_EQ(Changes, (std::vector<String>{"Reports", "Sales", "Stock", "Archive", "1999", "Archive", "Reports",
                                         "February", "Reports"}));
  // OnChanging may refuse; OnCollapsing too.
  Tree->SetOnChanging(TTVChangingEvent::Function([](TObject*, TTreeNode*, bool& allow) { allow = false; }, nullptr));
  Root->Expand(false);
  Key(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Root);
  Tree->SetOnChanging(nullptr);
  Tree->SetOnCollapsing(TTVCollapsingEvent::Function([](TObject*, TTreeNode*, bool& allow) { allow = false; }, nullptr));
  Key(VK_SUBTRACT);
  EXPECT_TRUE(Root->Expanded());
}

// A tree that drags automatically still selects, works its buttons and
// double-clicks; a press on a node drags that node once the pointer has moved,
// and the drag shows its picture over the tree.
TEST_F(TreeViewTest, AnAutomaticallyDraggedTreeSelectsFirstAndDragsThePressedNode) {
  Tree->SetDragMode(dmAutomatic);
  int doubleClicks = 0;
  Tree->SetOnDblClick(TNotifyEvent::Function([&](TObject*) { ++doubleClicks; }, &doubleClicks));
  TTreeNode* dropped = nullptr;
  Tree->SetOnDragOver(TDragOverEvent::Function(
      [&](TObject*, TObject* src, int, int, TDragState, bool& accept) { accept = src == Tree; }, &dropped));
  Tree->SetOnDragDrop(TDragDropEvent::Function(
      [&](TObject*, TObject*, int x, int y) { dropped = Tree->GetNodeAt(x, y); }, &dropped));
  const int indent = Tree->Indent();
  Press(RowPoint(0, indent / 2));
  Release(RowPoint(0, indent / 2));
  EXPECT_TRUE(Root->Expanded()) << "the button still works";
  EXPECT_FALSE(Tree->Dragging());
  Press(RowPoint(1, 2 * indent + 8));
  Release(RowPoint(1, 2 * indent + 8));
  EXPECT_EQ(Tree->Selected(), Sales);
  EXPECT_FALSE(Tree->Dragging()) << "a release without moving ends the drag without a drop";
  EXPECT_EQ(dropped, nullptr);
  Press(RowPoint(1, 2 * indent + 8));
  Release(RowPoint(1, 2 * indent + 8));
  EXPECT_EQ(doubleClicks, 1);

  Clock_.Advance(1000);
  auto at = [&](TTreeNode* n, int dx = 0) {
    const TRect r = n->DisplayRect(true);
    return ScreenOf(Tree, r.Left + 3 + dx, (r.Top + r.Bottom) / 2);
  };
  Press(at(Stock));
  EXPECT_EQ(Tree->Selected(), Stock) << "the pressed node is selected before it drags";
  InputMouseMove(at(Stock, 12));
  Pump();
  EXPECT_TRUE(Tree->Dragging());
  EXPECT_TRUE(Tree->ControlStyle().Contains(csDisplayDragImage));
  InputMouseMove(at(Lazy));
  Pump();
  Release(at(Lazy));
  EXPECT_EQ(dropped, Lazy);
}

TEST_F(TreeViewTest, TheMouseSelectsAndTogglesAndLabelsAreEdited) {
  const int indent = Tree->Indent();
  // The root's button lies in the first indent; its label after it.
  Press(RowPoint(0, indent / 2));
  Release(RowPoint(0, indent / 2));
  EXPECT_TRUE(Root->Expanded());
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_TRUE(Tree->GetHitTestInfoAt(indent + 5, Tree->RowHeight() / 2).Contains(htOnLabel));
  EXPECT_TRUE(Tree->GetHitTestInfoAt(indent / 2, Tree->RowHeight() / 2).Contains(htOnButton));
  EXPECT_TRUE(Tree->GetHitTestInfoAt(5, 20 * Tree->RowHeight()).Contains(htNowhere));
  Press(RowPoint(1, 2 * indent + 8));
  Release(RowPoint(1, 2 * indent + 8));
  EXPECT_EQ(Tree->Selected(), Sales);
  EXPECT_EQ(Tree->GetNodeAt(2 * indent + 8, Tree->RowHeight() + 2), Sales);
  // A double click on the label toggles the node.
  Clock_.Advance(1000);
  Press(RowPoint(1, 2 * indent + 8));
  Release(RowPoint(1, 2 * indent + 8));
  Press(RowPoint(1, 2 * indent + 8));
  Release(RowPoint(1, 2 * indent + 8));
  EXPECT_TRUE(Sales->Expanded());

  std::vector<String> edited;
  int cancelled = 0;
  Tree->SetOnEdited(TTVEditedEvent::Function([&](TObject*, TTreeNode*, String& s) { edited.push_back(s); }, &edited));
  Tree->SetOnCancelEdit(TTVChangedEvent::Function([&](TObject*, TTreeNode*) { ++cancelled; }, &cancelled));
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  InputText("Umsatz");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Sales->Text(), "Umsatz");
  EXPECT_EQ(edited, std::vector<String>{"Umsatz"});
  Key(VK_F2);
  Key(VK_ESCAPE);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(Sales->Text(), "Umsatz");
  Tree->SetReadOnly(true);
  EXPECT_FALSE(Sales->EditText());

  // Deleting the selected node selects a neighbour and tells OnDeletion of every node that goes.
  std::vector<String> deleted;
  Tree->SetOnDeletion(TTVChangedEvent::Function([&](TObject*, TTreeNode* n) { deleted.push_back(n->Text()); }, &deleted));
  Sales->Delete();
  EXPECT_EQ(deleted, (std::vector<String>{"February", "January", "Umsatz"}));
  EXPECT_EQ(Tree->Selected(), Stock);
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
}

}  // namespace
