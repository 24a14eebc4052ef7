// Grid popups on a shown offscreen form: placed at their owner cell with a
// single frame in the grid's font, modal unless told otherwise (a switch
// while open closes and shows again), owned by a cell only as long as the
// cell lives. Their lists: sized to the entries (a row count bound with a
// scroll bar, width bounds, the owner's width at least), painted with
// paddings, checks and the checked entries in the selection colours,
// hot-tracked, toggling check entries in place and closing before a plain
// entry's action, on a click, Enter or Space; Esc closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// The cell a popup drops from, as the popup sees it.
struct TTestOwner : IkvCustomGridPopupOwner {
  TRect bounds{10, 10, 110, 30};
  int closed = 0;
  bool closeWhenNil = true;
  bool ClosePopupWhenNilOwner() override { return closeWhenNil; }
  void GetOwnerBounds(TRect& R) override { R = bounds; }
  void PopupClosed() override { ++closed; }
};

// A list whose even entries carry checks.
class TTestList : public TkvGridPopupListBox {
  DECLARE_CLASS(TTestList, TkvGridPopupListBox)
 public:
  using TkvGridPopupListBox::TkvGridPopupListBox;
  bool IsCheckItem(int AIndex) override { return AIndex % 2 == 0; }
};
IMPLEMENT_CLASS(TTestList)

// A popup that sizes its list at each opening, as the grid's popups do.
class TTestPopup : public TkvCustomGridPopup {
  DECLARE_CLASS(TTestPopup, TkvCustomGridPopup)
 public:
  explicit TTestPopup(TkvCustomGridView* AGridView) : TkvCustomGridPopup(AGridView) {}
  TkvGridPopupListBox* list = nullptr;

 protected:
  void InitPopup() override {
    TkvCustomGridPopup::InitPopup();
    if (list) list->AdjustSize();
  }
};
IMPLEMENT_CLASS(TTestPopup)

// A cell kind that leaves the releasing steps to the base's destructor.
class TPlainCell : public TkvCustomGridCellViewInfo {
  DECLARE_CLASS(TPlainCell, TkvCustomGridCellViewInfo)
 public:
  TPlainCell() = default;
  TkvCustomGridPopup* popup = nullptr;
  int closed = 0;
  TkvCanvas* GetCanvas() override { return nullptr; }
  TClass GetHitTestClass() override { return TkvGridViewNoneHitTest::StaticClass(); }
  TkvCustomGridPopup* GetPopup() override { return popup; }
  void PopupClosed() override { ++closed; }
  bool InvalidateOnStateChange() override { return false; }
};
IMPLEMENT_CLASS(TPlainCell)

struct PopupFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TTestView* view = nullptr;
  TTestPopup* popup = nullptr;
  TTestList* list = nullptr;
  TTestOwner owner;
  std::vector<int> actions;
  // Whether the popup was still open when an action ran.
  std::vector<bool> openAtAction;

  void SetUp() override {
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(0, 0, 400, 300);
    view = NewView(grid, "View");
    NewLevel(grid->RootLevel(), view);
    form->Show();
    SetActiveWindow(form->Handle());
    grid->LayoutChanged();
    Application->ProcessMessages();
    popup = NewComponent<TTestPopup>(static_cast<TkvCustomGridView*>(view));
    EXPECT_TRUE(popup->ModalMode()) << "made modal";
    popup->SetModalMode(false);
    list = new TTestList(popup);
    popup->list = list;
    list->SetOnAction(TkvGridPopupListBoxActionEvent::Function(
        [this](TObject* Sender, int AIndex) {
          EXPECT_EQ(Sender, list);
          actions.push_back(AIndex);
          openAtAction.push_back(popup->Visible() || OpenPopupCount() > 0);
        },
        this));
    for (int i = 1; i <= 6; ++i) list->GetItems()->Add("Entry " + IntToStr(i));
  }
  void TearDown() override {
    while (OpenPopupCount() > 0) OpenPopup(0)->ClosePopup();
    delete form;
    Application->ProcessMessages();
    SetClock(nullptr);
  }
  void Open() {
    popup->SetPopupOwner(&owner);
    popup->Popup();
    Application->ProcessMessages();
  }
  TPoint ScreenOf(int AIndex) {
    TkvInnerListBox* inner = list->InnerListBox();
    const TRect r = inner->ItemRect(AIndex);
    return inner->ClientToScreen(TPoint(r.Left + 30, (r.Top + r.Bottom) / 2));
  }
  void Press(int AIndex, bool ADown) {
    InputMouseMove(ScreenOf(AIndex));
    InputMouseButton(ScreenOf(AIndex), TInputButton::Left, ADown);
    Application->ProcessMessages();
  }
  void Key(Word AKey, const String& AText = String()) {
    InputKey(AKey, true, AText);
    InputKey(AKey, false);
    Application->ProcessMessages();
  }
  TkvGridIndexes Checked() const {
    TkvGridIndexes indexes;
    list->GetCheckedIndexes(indexes);
    return indexes;
  }
  int TextHeight() const {
    TCanvas* canvas = list->InnerListBox()->Canvas();
    canvas->Font()->Assign(list->Font());
    return canvas->TextHeight("Qq");
  }
};

TEST_F(PopupFixture, ThePopupOpensAtItsOwnerFramedInTheGridsFont) {
  grid->Font()->SetHeight(-15);
  Open();
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->OwnerBounds(), owner.bounds);
  EXPECT_EQ(popup->BorderStyle(), pbsSingle);
  EXPECT_EQ(popup->Font()->Height(), -15);
  EXPECT_EQ(popup->Color(), clWindow);
  const TPoint below = view->GetSite()->ClientToScreen(TPoint(owner.bounds.Left, owner.bounds.Bottom));
  EXPECT_EQ(popup->BoundsRect().TopLeft(), below);
  EXPECT_EQ(popup->GetMinWidth(), owner.bounds.Width() - 2) << "the owner's width less the frame";
  EXPECT_EQ(list->Width(), popup->GetMinWidth()) << "never narrower than its owner";
  EXPECT_EQ(popup->ClientWidth(), list->Width() + 2);
  EXPECT_EQ(GetFocus(), list->InnerListBox()->Handle()) << "the first tab stop takes the keyboard";
  // The list as a popup sets it up.
  EXPECT_EQ(list->Parent(), popup);
  EXPECT_EQ(list->Owner(), popup);
  EXPECT_EQ(list->GetStyle()->LookAndFeel()->Master(), view->GetLookAndFeel());
  EXPECT_EQ(list->ListStyle(), lbOwnerDrawFixed);
  EXPECT_EQ(list->GetStyle()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_EQ(list->GetStyleFocused()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_EQ(list->GetStyleHot()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_FALSE(list->GetStyle()->HotTrack());
  EXPECT_FALSE(list->GetStyle()->TransparentBorder());
  EXPECT_TRUE(list->ParentFont());
  EXPECT_EQ(list->Font()->Height(), -15) << "the popup's font, which is the grid's";
  popup->ClosePopup();
  EXPECT_EQ(owner.closed, 1) << "the owner hears of the closing";
}

// Letting go of the owner closes an open popup first (the owner hearing of
// it) only when that owner asks for it; setting the same owner does nothing.
TEST_F(PopupFixture, ANilOwnerClosesThePopupOnlyWhenTheOwnerAsks) {
  Open();
  popup->SetPopupOwner(&owner);
  EXPECT_TRUE(popup->Visible());
  owner.closeWhenNil = false;
  popup->SetPopupOwner(nullptr);
  EXPECT_TRUE(popup->Visible()) << "this owner leaves it open";
  EXPECT_EQ(popup->PopupOwner(), nullptr);
  popup->SetPopupOwner(&owner);
  owner.closeWhenNil = true;
  popup->SetPopupOwner(nullptr);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(popup->PopupOwner(), nullptr);
  EXPECT_EQ(owner.closed, 1) << "closed while it still had its owner";
  popup->SetPopupOwner(nullptr);
  EXPECT_EQ(owner.closed, 1);
}

// A popup made modal while it is open closes and shows again, running its
// own loop then until it closes.
TEST_F(PopupFixture, MadeModalWhileOpenItClosesAndShowsAgain) {
  int shown = 0, closed = 0;
  popup->SetOnPopupShown(TNotifyEvent::Function([&](TObject*) { ++shown; }, &shown));
  popup->SetOnPopupClosed(TNotifyEvent::Function([&](TObject*) { ++closed; }, &closed));
  Open();
  ASSERT_EQ(shown, 1);
  PostClosePopupMessage(popup);  // ends the loop the second showing runs
  popup->SetModalMode(true);
  EXPECT_TRUE(popup->ModalMode());
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(owner.closed, 2);
  popup->SetModalMode(false);
  EXPECT_EQ(shown, 2) << "a closed popup stays closed";
}

TEST_F(PopupFixture, TheListIsSizedToItsEntries) {
  for (int i = 7; i <= 20; ++i) list->GetItems()->Add("Entry " + IntToStr(i));
  TCanvas* canvas = list->InnerListBox()->Canvas();
  canvas->Font()->Assign(list->Font());
  int widest = 0;
  for (int i = 0; i < 20; ++i) widest = std::max(widest, canvas->TextWidth(list->GetItems()->Strings(i)));
  TSize bars;
  GetSystemScrollBarSize(bars);
  const int checkWidth = list->CheckColumnWidth(), checkHeight = list->CheckRowHeight();
  ASSERT_GT(checkWidth, 4);
  struct {
    const char* what;
    int maxVisible, maxWidth, vertPadding;
    bool checks;
    int rows, width, itemHeight;
  } const cases[] = {
      {"8 of 20 shown", 8, 0, 0, false, 8, widest + 4 + bars.cx, TextHeight()},
      {"all shown", 0, 0, 0, false, 20, widest + 4, TextHeight()},
      {"a bound above the count", 30, 0, 0, false, 20, widest + 4, TextHeight()},
      {"with checks", 8, 0, 0, true, 8, widest + 4 + checkWidth + bars.cx, std::max(TextHeight(), checkHeight)},
      {"padded rows", 0, 0, 3, false, 20, widest + 4, TextHeight() + 6},
      {"bounded width, then the bar", 8, 30, 0, false, 8, 30 + bars.cx, TextHeight()},
  };
  for (const auto& c : cases) {
    list->SetMaxVisibleItemCount(c.maxVisible);
    list->SetMaxWidth(c.maxWidth);
    list->SetVertPadding(c.vertPadding);
    list->SetShowChecks(c.checks);
    list->AdjustSize();
    EXPECT_EQ(list->GetItemHeight(), c.itemHeight) << c.what;
    EXPECT_EQ(list->ClientHeight(), c.rows * c.itemHeight) << c.what;
    EXPECT_EQ(list->ClientWidth(), c.width) << c.what;
    EXPECT_EQ(list->MinWidth(), 0) << "no owner: " << c.what;
  }
  // Sized for other strings: as many rows as they have.
  TStringList three;
  three.Add("A");
  three.Add("B");
  three.Add("C");
  list->SetMaxVisibleItemCount(8);
  list->SetShowChecks(false);
  list->SetMaxWidth(0);
  list->SetVertPadding(0);
  list->AdjustSize(&three);
  EXPECT_EQ(list->ClientHeight(), 3 * TextHeight());
  // An owner wider than the entries widens the list.
  owner.bounds = TRect(0, 0, 400, 20);
  popup->SetPopupOwner(&owner);
  list->AdjustSize();
  EXPECT_EQ(list->MinWidth(), 400);
  EXPECT_EQ(list->Width(), 400);
}

// Entries fill their row after the check column, text after the left
// padding; a checked check entry is drawn in the selection colours.
TEST_F(PopupFixture, EntriesArePaintedWithPaddingsChecksAndCheckedColours) {
  list->SetShowChecks(true);
  list->SetChecked(2, true);
  const int checkWidth = list->CheckColumnWidth();
  TBitmap image;
  image.SetSize(200, 18);
  TkvCanvas canvas(image.Canvas());
  struct {
    int index;
    bool checkBox;
    TColor fill;
  } const cases[] = {{0, true, clWindow}, {1, false, clWindow}, {2, true, clHighlight}};
  auto pixel = [&](int x, int y) { return static_cast<TColorRef>(image.Canvas()->Pixels(x, y)); };
  for (const auto& c : cases) {
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(TRect(0, 0, 200, 18));
    canvas.GetFont()->Assign(list->Font());
    canvas.GetFont()->SetColor(clWindowText);
    EXPECT_TRUE(list->DoDrawItem(&canvas, c.index, TRect(0, 0, 200, 18), TOwnerDrawState()));
    EXPECT_EQ(pixel(190, 9), ColorToRGB(c.fill)) << c.index;
    EXPECT_EQ(pixel(checkWidth + 1, 9), ColorToRGB(c.fill)) << "the left padding: " << c.index;
    int inked = 0;
    for (int x = 0; x < checkWidth; ++x)
      for (int y = 0; y < 18; ++y)
        if (pixel(x, y) != ColorToRGB(clWindow)) ++inked;
    EXPECT_EQ(inked > 0, c.checkBox) << "a check box only on a check entry: " << c.index;
    bool text = false;
    for (int x = checkWidth + 2; x < 120 && !text; ++x)
      for (int y = 0; y < 18 && !text; ++y) text = pixel(x, y) != ColorToRGB(c.fill);
    EXPECT_TRUE(text) << c.index;
  }
}

// An entry's check box, centred in its rectangle, shows pressed on the
// focused and selected entry that is pressed, hot on a focused and selected
// one otherwise, and normal on every other entry (in a look whose check
// boxes show the three apart).
TEST_F(PopupFixture, ACheckShowsPressedOrHotOnlyOnTheFocusedSelectedEntry) {
  grid->LookAndFeel()->SetKind(lfOffice11);
  list->SetShowChecks(true);
  list->SetChecked(2, true);
  list->SetPressedItemIndex(2);
  const TRect cell(0, 0, 24, 20);
  const TSize glyph = list->GetPainter()->GetCheckGlyphSize();
  const int left = (cell.Width() - glyph.cx) / 2, top = (cell.Height() - glyph.cy) / 2;
  const TRect box(left, top, left + glyph.cx, top + glyph.cy);
  const auto pixels = [&](const std::function<void(TkvCanvas*)>& APaint) {
    TBitmap image;
    image.SetSize(cell.Width(), cell.Height());
    TkvCanvas canvas(image.Canvas());
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(cell);
    APaint(&canvas);
    std::vector<TColorRef> all;
    for (int y = 0; y < cell.Height(); ++y)
      for (int x = 0; x < cell.Width(); ++x) all.push_back(static_cast<TColorRef>(image.Canvas()->Pixels(x, y)));
    return all;
  };
  const auto painted = [&](TkvButtonState AState, bool AChecked) {
    return pixels([&](TkvCanvas* ACanvas) { list->GetPainter()->PaintCheckBox(ACanvas, box, AState, AChecked); });
  };
  ASSERT_NE(painted(kvbsPressed, true), painted(kvbsNormal, true)) << "the states look apart";
  ASSERT_NE(painted(kvbsHot, false), painted(kvbsNormal, false));
  ASSERT_NE(painted(kvbsHot, true), painted(kvbsPressed, true));
  struct {
    int index;
    TOwnerDrawState state;
    TkvButtonState shown;
  } const cases[] = {
      {2, TOwnerDrawState{odFocused, odSelected}, kvbsPressed},
      {0, TOwnerDrawState{odFocused, odSelected}, kvbsHot},
      {2, TOwnerDrawState{odSelected}, kvbsNormal},
      {2, TOwnerDrawState{odFocused}, kvbsNormal},
      {0, TOwnerDrawState(), kvbsNormal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pixels([&](TkvCanvas* ACanvas) { list->DrawCheck(ACanvas, c.index, c.state, cell); }),
              painted(c.shown, list->IsChecked(c.index)))
        << c.index << " " << int(c.shown);
}

TEST_F(PopupFixture, AClickTogglesACheckInPlaceAndClosesBeforeAPlainEntrysAction) {
  list->SetShowChecks(true);
  Open();
  struct {
    const char* what;
    int press, release;
    TkvGridIndexes checked;
    std::vector<int> actions;
    bool open;
  } const steps[] = {
      {"a check entry toggles", 0, 0, {0}, {0}, true},
      {"another one too", 2, 2, {0, 2}, {0, 2}, true},
      {"and back", 0, 0, {2}, {0, 2, 0}, true},
      {"pressed on one check, released on another", 0, 4, {2}, {0, 2, 0}, true},
      {"a plain entry acts wherever it was pressed", 4, 1, {2}, {0, 2, 0, 1}, false},
  };
  for (const auto& s : steps) {
    Press(s.press, true);
    Press(s.release, false);
    EXPECT_EQ(Checked(), s.checked) << s.what;
    EXPECT_EQ(actions, s.actions) << s.what;
    EXPECT_EQ(popup->Visible(), s.open) << s.what;
    EXPECT_EQ(list->PressedItemIndex(), -1) << s.what;
  }
  EXPECT_EQ(openAtAction, (std::vector<bool>{true, true, true, false})) << "closed before the plain entry's action";
  list->DoAction(-1);
  EXPECT_EQ(actions.size(), 4u) << "no entry, no action";
  list->SetShowChecks(false);
  EXPECT_TRUE(Checked().empty()) << "switching the checks clears them";
}

TEST_F(PopupFixture, EnterAndSpaceActOnTheSelectedEntryAndEscCloses) {
  list->SetShowChecks(true);
  Open();
  ASSERT_EQ(GetFocus(), list->InnerListBox()->Handle());
  list->SetItemIndex(2);
  Key(VK_SPACE, " ");
  EXPECT_EQ(Checked(), (TkvGridIndexes{2}));
  Key(VK_RETURN);
  EXPECT_EQ(Checked(), TkvGridIndexes()) << "Enter toggles it back";
  EXPECT_TRUE(popup->Visible());
  list->SetItemIndex(3);
  Key(VK_SPACE, " ");
  EXPECT_FALSE(popup->Visible()) << "a plain entry closes";
  EXPECT_EQ(actions, (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(openAtAction, (std::vector<bool>{true, true, false}));

  Open();
  list->SetItemIndex(1);
  Key(VK_ESCAPE);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(actions.size(), 3u) << "Esc acts on nothing";
}

TEST_F(PopupFixture, TheEntryUnderTheMouseIsSelectedAndAMoveOffThePressedOneReleasesIt) {
  list->SetShowChecks(true);
  Open();
  InputMouseMove(ScreenOf(3));
  Application->ProcessMessages();
  EXPECT_EQ(list->GetItemIndex(), 3);
  Press(4, true);
  EXPECT_EQ(list->GetItemIndex(), 4);
  EXPECT_EQ(list->PressedItemIndex(), 4);
  InputMouseMove(ScreenOf(5));
  Application->ProcessMessages();
  EXPECT_EQ(list->GetItemIndex(), 5);
  EXPECT_EQ(list->PressedItemIndex(), -1) << "moved off the pressed entry";
  list->MouseLeave(list->InnerListBox());
  EXPECT_EQ(list->GetItemIndex(), -1) << "the mouse left the list";
  InputMouseButton(ScreenOf(5), TInputButton::Left, false);
  Application->ProcessMessages();
}

// The owner of a popup is a link its cell clears when it goes, also for a
// cell kind that never releases itself; the popup closes without calling the
// going cell. A popup freed first leaves the cell nothing to call.
TEST_F(PopupFixture, ACellThatGoesLeavesNoPopupPointingAtIt) {
  auto cell = std::make_unique<TPlainCell>();
  cell->popup = popup;
  cell->SetBounds(TRect(20, 20, 120, 40));
  cell->ShowPopup();
  Application->ProcessMessages();
  ASSERT_EQ(popup->PopupOwner(), cell.get());
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->OwnerBounds(), TRect(20, 20, 120, 40));
  cell.reset();
  EXPECT_EQ(popup->PopupOwner(), nullptr);
  EXPECT_FALSE(popup->Visible());
  popup->ClosePopup();

  cell = std::make_unique<TPlainCell>();
  cell->popup = popup;
  cell->ShowPopup();
  popup->ClosePopup();
  EXPECT_EQ(cell->closed, 1);
  delete popup;
  popup = nullptr;
  cell.reset();  // nothing to release
}

}  // namespace
