// The zoom box: the key rules on key-down messages (typed characters go to
// the edit), disabled entries that no mouse, key or click can pick, the item
// index and drop-down count clamps, and where the list opens near the edges.
#include "printing/previewwindow/qzPSPrVwStd.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "printing/base/qzPSUtl.h"
#include "foundation/qzThemeConsts.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

constexpr LPARAM kAltDown = 0x20000000;

class qzZoomBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 400, 300);
    Box = new TqzZoomFactorComboEdit(Form);
    Box->SetBounds(10, 10, 120, 21);
    Form->Show();
    Application->ProcessMessages();
    Box->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override { delete Form; }
  void Key(Word K, bool Alt = false) { Box->Perform(Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, K, Alt ? kAltDown : 0); }
  TForm* Form = nullptr;
  TqzZoomFactorComboEdit* Box = nullptr;
};

TEST_F(qzZoomBoxTest, HoldsTheZoomListAndClampsItsIndexAndCount) {
  ASSERT_EQ(13, Box->Items()->Count());
  EXPECT_EQ("Page Width", Box->Items()->Strings(8));
  EXPECT_EQ(-1, Box->ItemIndex());
  EXPECT_TRUE(Box->Flat());
  Box->SetItemIndex(20);
  EXPECT_EQ(12, Box->ItemIndex());
  EXPECT_EQ("Widen to Source Width", Box->Text());
  Box->SetItemIndex(-5);
  EXPECT_EQ(-1, Box->ItemIndex());
  EXPECT_EQ("", Box->Text());
  Box->SetDropDownCount(0);
  EXPECT_EQ(1, Box->DropDownCount());
  // Item infos follow inserts and deletes.
  Box->SetItemEnabled(10, false);
  Box->Items()->Insert(0, "1000%");
  EXPECT_FALSE(Box->ItemEnabled(11));
  EXPECT_TRUE(Box->ItemEnabled(0));
  Box->Items()->Delete(0);
  EXPECT_FALSE(Box->ItemEnabled(10));
  // A text set that names an item moves the index to it.
  Box->SetText("four pages");
  EXPECT_EQ(11, Box->ItemIndex());
}

TEST_F(qzZoomBoxTest, AltDownAndF4ToggleTheListAndEscRestoresTheText) {
  Key(VK_DOWN, true);
  EXPECT_TRUE(Box->DroppedDown());
  Key(VK_DOWN, true);
  EXPECT_FALSE(Box->DroppedDown());
  Key(VK_F4);
  EXPECT_TRUE(Box->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Box->DroppedDown());
  const String onEntry = Box->Text();
  Box->SetText("123%");
  Key(VK_ESCAPE);
  EXPECT_EQ(onEntry, Box->Text());
}

TEST_F(qzZoomBoxTest, TypedCharactersGoToTheEditAndNeverToggleTheList) {
  // 's' has the code of F4 and '(' that of Down.
  Box->SetText("");
  Box->Perform(WM_CHAR, 's', 0);
  Box->Perform(WM_CHAR, '(', 0);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_EQ("s(", Box->Text());
}

TEST_F(qzZoomBoxTest, DisabledEntriesCannotBePicked) {
  Box->SetItemEnabled(10, false);  // "Two Pages"
  Box->SetItemIndex(9);
  Key(VK_F4);
  ASSERT_TRUE(Box->DroppedDown());
  TqzPopupBox* list = Box->PopupList();
  EXPECT_EQ(9, list->ItemIndex());
  // Down in the list steps over the disabled entry; the text it writes is no change of the user's.
  int changes = 0;
  Box->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  Key(VK_DOWN);
  EXPECT_EQ(11, list->ItemIndex());
  EXPECT_EQ("Four Pages", Box->Text());
  EXPECT_EQ(0, changes);
  Box->Perform(WM_CHAR, 'x', 0);  // typed: a change
  EXPECT_EQ(1, changes);
  Box->SetOnChange(TNotifyEvent());
  // No selection request, move or click reaches a disabled entry.
  list->Perform(LB_SETCURSEL, 10, 0);
  EXPECT_EQ(11, list->ItemIndex());
  const TRect r = list->ItemRect(10);
  const LPARAM at = MAKELPARAM(Word(r.Left + 5), Word(r.Top + 2));
  list->Perform(WM_MOUSEMOVE, 0, at);
  EXPECT_EQ(11, list->ItemIndex());
  list->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_NE("Two Pages", Box->Text());
  // A click on an enabled entry takes it.
  Key(VK_F4);
  const TRect r5 = list->ItemRect(5);
  const LPARAM at5 = MAKELPARAM(Word(r5.Left + 5), Word(r5.Top + 2));
  list->Perform(WM_MOUSEMOVE, 0, at5);
  list->Perform(WM_LBUTTONUP, 0, at5);
  EXPECT_EQ("50%", Box->Text());
  EXPECT_EQ(5, Box->ItemIndex());
  // Up and Down without the list step over it too.
  Box->SetItemIndex(9);
  Key(VK_DOWN);
  EXPECT_EQ(11, Box->ItemIndex());
}

TEST_F(qzZoomBoxTest, TheListOpensInsideTheWorkArea) {
  TRect work;
  GetMonitorWorkAreaAtPoint(TPoint(Form->Left(), Form->Top()), work);
  Form->SetBounds(work.Right - 100, GetSystemMetrics(SM_CYSCREEN) - 80, 200, 80);
  Box->SetBounds(10, 10, 120, 21);
  Application->ProcessMessages();
  Key(VK_F4);
  TqzPopupBox* list = Box->PopupList();
  EXPECT_EQ(work.Right, list->Left() + list->Width());
  const TPoint boxTop = Box->ClientToScreen(TPoint(0, 0));
  EXPECT_LT(list->Top() + list->Height(), boxTop.Y);
  Key(VK_RETURN);
  EXPECT_FALSE(Box->DroppedDown());
}

TEST_F(qzZoomBoxTest, WithVisualStylesTheFrameIsTheEditsAndTheButtonTheComboBoxsInItsState) {
  Box->SetFlat(false);
  TRecordingThemes themes;
  auto Paint = [&] {
    themes.Service.ClearCalls();
    Box->Perform(WM_NCPAINT, 1, 0);
    std::vector<TRecordingThemeService::TCall> r;
    for (const auto& call : themes.Service.Calls())
      if (call.Name == "DrawThemeBackground") r.push_back(call);
    return r;
  };
  const TRect whole(0, 0, Box->Width(), Box->Height());
  auto calls = Paint();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ((TRecordingThemeService::TCall{"DrawThemeBackground", "Edit", EP_EDITTEXT, ETS_NORMAL, whole, ""}),
            calls[0]);
  EXPECT_EQ("ComboBox", calls[1].ClassList);
  EXPECT_EQ(CP_DROPDOWNBUTTON, calls[1].Part);
  EXPECT_EQ(Box->ButtonRect(), calls[1].Rect);
  EXPECT_EQ(CBXS_NORMAL, calls[1].State);
  Box->DropDown();
  EXPECT_EQ(CBXS_PRESSED, Paint().back().State) << "dropped down";
  Box->CloseUp(false);
  Box->SetEnabled(false);
  calls = Paint();
  EXPECT_EQ(ETS_DISABLED, calls.front().State);
  EXPECT_EQ(CBXS_DISABLED, calls.back().State);
  Box->SetEnabled(true);
  // Themes off: the classic frame and button, no call on the style.
  themes.Service.SetThemeActive(false);
  Application->ProcessMessages();
  EXPECT_TRUE(Paint().empty());
}

TEST_F(qzZoomBoxTest, TheBoxFollowsChangesOfItsImageListAndLetsGoOfAFreedOne) {
  auto* images = new TCustomImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  Box->SetImages(images);
  EXPECT_EQ(Box->PopupList()->ItemHeight(), 18);
  images->SetHeight(32);
  EXPECT_EQ(Box->PopupList()->ItemHeight(), 34) << "a new image size reaches the list";
  auto* other = new TCustomImageList(Form);
  other->SetHeight(20);
  Box->SetImages(other);
  EXPECT_EQ(Box->PopupList()->ItemHeight(), 22);
  images->SetHeight(40);
  EXPECT_EQ(Box->PopupList()->ItemHeight(), 22) << "the old list is no longer heard";
  delete other;
  EXPECT_EQ(Box->Images(), nullptr);
  delete images;
}

}  // namespace
