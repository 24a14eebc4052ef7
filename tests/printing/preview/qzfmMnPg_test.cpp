// The page chooser: the direction it opens in against the work area, the
// grid growing while the button is held (up to its limits, inside the work
// area), the selection by mouse and keys, and the choice it answers.
#include "printing/preview/qzfmMnPg.h"

#include <gtest/gtest.h>

#include "platform/gui/Gdi.h"
#include "platform/gui/Messages.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSUtl.h"

namespace {

class qzPageChooserTest : public testing::Test {
 protected:
  void SetUp() override { GetDesktopWorkArea(Work); }
  void TearDown() override {
    delete Chooser;
    PageChooserShownHook = nullptr;
  }
  TfmPageChooser* Open(TPoint Origin, int Cols = 3, int Rows = 2, int ColLimit = 8, int RowLimit = 6) {
    delete Chooser;
    Chooser = new TfmPageChooser(nullptr, nullptr, -1);
    Chooser->Open(Origin, Cols, Rows, ColLimit, RowLimit, 22);
    return Chooser;
  }
  static void Move(TfmPageChooser* C, int X, int Y) { C->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(Word(X), Word(Y))); }
  static void Press(TfmPageChooser* C, int X, int Y) {
    C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Word(X), Word(Y)));
  }
  static void Release(TfmPageChooser* C, int X, int Y) { C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(Word(X), Word(Y))); }
  static void Key(TfmPageChooser* C, Word K) { C->Perform(WM_KEYDOWN, K, 0); }
  TRect Work;
  TfmPageChooser* Chooser = nullptr;
};

TEST_F(qzPageChooserTest, OpensInTheDirectionThatFitsTheWorkArea) {
  struct TCase {
    int X, Y;  // from the work area's left and top (negative: from its right and bottom)
    int Direction;
  } cases[] = {{10, 10, 2}, {10, -10, 1}, {-10, 10, 3}, {-10, -10, 0}};
  for (const TCase& c : cases) {
    const TPoint origin(c.X >= 0 ? Work.Left + c.X : Work.Right + c.X, c.Y >= 0 ? Work.Top + c.Y : Work.Bottom + c.Y);
    SCOPED_TRACE(testing::Message() << origin.X << "," << origin.Y);
    TfmPageChooser* ch = Open(origin);
    EXPECT_EQ(c.Direction, ch->Direction());
    EXPECT_EQ(3, ch->GridColumns());
    EXPECT_EQ(2, ch->GridRows());
    EXPECT_EQ(3 * 26 + 6, ch->Width());
    EXPECT_EQ(2 * 26 + ch->StatusHeight() + 6, ch->Height());
    if (c.Direction == 0 || c.Direction == 3) {
      EXPECT_EQ(Work.Right, ch->BoundsRect().Right);
    } else {
      EXPECT_EQ(origin.X, ch->Left());
    }
    // Upwards the chooser ends at the top of the button.
    if (c.Direction <= 1) {
      EXPECT_EQ(origin.Y - 22, ch->BoundsRect().Bottom);
    } else {
      EXPECT_EQ(origin.Y, ch->Top());
    }
    // The grid starts one column and one row short of selected.
    EXPECT_EQ(2, ch->SelectedColumns());
    EXPECT_EQ(1, ch->SelectedRows());
  }
}

TEST_F(qzPageChooserTest, MovingBeyondTheGridWithoutTheButtonClearsTheSelection) {
  TfmPageChooser* ch = Open(TPoint(Work.Left + 10, Work.Top + 10));
  EXPECT_EQ("1 x 2 Pages", ch->StatusText());
  Move(ch, 2 * 26 + 10, 26 + 10);  // inside the grid: three columns, two rows
  EXPECT_EQ(3, ch->SelectedColumns());
  EXPECT_EQ(2, ch->SelectedRows());
  EXPECT_EQ("2 x 3 Pages", ch->StatusText());
  Move(ch, 200, 30);
  EXPECT_EQ(0, ch->SelectedColumns());
  EXPECT_EQ("Cancel", ch->StatusText());
  EXPECT_EQ(3, ch->GridColumns());
  Release(ch, 200, 30);
  EXPECT_EQ(2, ch->ResultCode());
}

TEST_F(qzPageChooserTest, AFastDragGrowsTheGridToItsLimitsAndNoFurther) {
  TfmPageChooser* ch = Open(TPoint(Work.Left + 10, Work.Top + 10), 3, 2, 5, 4);
  Press(ch, 10, 10);
  Move(ch, 20, 20);
  Move(ch, 2000, 2000);  // far beyond the limits in one move
  EXPECT_EQ(5, ch->GridColumns());
  EXPECT_EQ(4, ch->GridRows());
  EXPECT_EQ(5, ch->SelectedColumns());
  EXPECT_EQ(4, ch->SelectedRows());
  EXPECT_LE(ch->BoundsRect().Right, Work.Right);
  EXPECT_LE(ch->BoundsRect().Bottom, Work.Bottom);
  Release(ch, 2000, 2000);
  EXPECT_EQ(1, ch->ResultCode());
}

TEST_F(qzPageChooserTest, GrowingStaysInsideTheWorkArea) {
  // Opened down and right close to the right edge: only the columns that fit.
  TfmPageChooser* ch = Open(TPoint(Work.Right - 3 * 26 - 8, Work.Top + 10), 3, 2, 50, 50);
  ASSERT_EQ(2, ch->Direction());
  Press(ch, 10, 10);
  Move(ch, 20, 20);
  Move(ch, 1000, 40);
  EXPECT_LE(ch->BoundsRect().Right, Work.Right);
  EXPECT_EQ(3, ch->GridColumns());
  // Opened up and left: growing up and left stops at the work area's top and left.
  ch = Open(TPoint(Work.Right - 5, Work.Bottom - 5), 3, 2, 500, 500);
  ASSERT_EQ(0, ch->Direction());
  Press(ch, ch->ClientWidth() - 10, ch->ClientHeight() - 10);
  Move(ch, ch->ClientWidth() - 20, ch->ClientHeight() - 20);
  Move(ch, -5000, -5000);
  EXPECT_GE(ch->Left(), Work.Left);
  EXPECT_GE(ch->Top(), Work.Top);
  EXPECT_GT(ch->GridColumns(), 3);
}

TEST_F(qzPageChooserTest, KeysChangeTheSelectionByOneCell) {
  TfmPageChooser* ch = Open(TPoint(Work.Left + 10, Work.Top + 10));
  Key(ch, VK_RIGHT);
  EXPECT_EQ(3, ch->SelectedColumns());
  Key(ch, VK_RIGHT);  // past the grid: it grows
  EXPECT_EQ(4, ch->SelectedColumns());
  EXPECT_EQ(4, ch->GridColumns());
  Key(ch, VK_UP);
  Key(ch, VK_UP);
  EXPECT_EQ(1, ch->SelectedRows());  // never below 1
  Key(ch, VK_RETURN);
  EXPECT_EQ(1, ch->ResultCode());
  // Opened upwards, Up adds a row.
  ch = Open(TPoint(Work.Left + 10, Work.Bottom - 5));
  ASSERT_EQ(1, ch->Direction());
  Key(ch, VK_UP);
  EXPECT_EQ(2, ch->SelectedRows());
  Key(ch, VK_ESCAPE);
  EXPECT_EQ(2, ch->ResultCode());
}

TEST_F(qzPageChooserTest, ShowPageChooserAnswersColumnsAndRows) {
  PageChooserShownHook = [](TfmPageChooser* ch) {
    Move(ch, 2 * 26 + 10, 26 + 10);
    Release(ch, 2 * 26 + 10, 26 + 10);
  };
  int cols = 3, rows = 2;
  EXPECT_TRUE(ShowPageChooser(nullptr, -1, TPoint(Work.Left + 10, Work.Top + 10), cols, rows, 8, 6, 22));
  EXPECT_EQ(3, cols);
  EXPECT_EQ(2, rows);
  // Cancelled: the counts stay.
  PageChooserShownHook = [](TfmPageChooser* ch) { Key(ch, VK_ESCAPE); };
  cols = 4;
  rows = 1;
  EXPECT_FALSE(ShowPageChooser(nullptr, -1, TPoint(Work.Left + 10, Work.Top + 10), cols, rows, 8, 6, 22));
  EXPECT_EQ(4, cols);
  // Destroyed while it runs: the loop ends.
  PageChooserShownHook = [](TfmPageChooser* ch) { delete ch; };
  EXPECT_FALSE(ShowPageChooser(nullptr, -1, TPoint(Work.Left + 10, Work.Top + 10), cols, rows, 8, 6, 22));
}

TEST_F(qzPageChooserTest, ItsTwoPixelFrameIsRaisedOrFlatWithThePrintingLook) {
  const Byte saved = PSEngine()->LookAndFeel();
  const struct {
    Byte Look;
    TColor Outer, Inner, OuterFar;
  } cases[] = {{0, cl3DLight, clBtnHighlight, cl3DDkShadow}, {1, clBtnShadow, clWindow, clBtnShadow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Look));
    PSEngine()->SetLookAndFeel(c.Look);
    TfmPageChooser* chooser = Open(TPoint(Work.Left + 10, Work.Top + 10));
    chooser->HandleNeeded();
    EXPECT_EQ(chooser->Width() - 4, chooser->ClientWidth());
    EXPECT_EQ(chooser->Height() - 4, chooser->ClientHeight());
    SendMessage(chooser->Handle(), WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(chooser->Handle());
    const int w = chooser->Width(), h = chooser->Height();
    EXPECT_EQ(GetPixel(dc, 0, h / 2), ColorToRGB(c.Outer));
    EXPECT_EQ(GetPixel(dc, 1, h / 2), ColorToRGB(c.Inner));
    EXPECT_EQ(GetPixel(dc, w - 1, h / 2), ColorToRGB(c.OuterFar));
    ReleaseDC(chooser->Handle(), dc);
  }
  PSEngine()->SetLookAndFeel(saved);
}

}  // namespace
