// The MRU editor: confirmed values move to the top of the list, new ones are
// added there and the list is cut to its length; the ellipsis button and
// Ctrl+Enter fire the button event without opening the list; the buttons as
// described and painted; the value cycle.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class MRUEditTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceMRUEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    edit->SetActive(true);
    edit->SetOnButtonClick(TNotifyEvent::Function([this](TObject*) { ++clicks; }, this));
  }
  void TearDown() override { form.reset(); }
  void Items(const String& letters) {
    edit->Items()->Clear();
    for (char32_t c : Utf8ToUtf32(letters)) edit->Items()->Add(Utf8Char(c));
  }
  String List() {
    String s;
    for (int i = 0; i < edit->Items()->Count(); ++i) s += edit->Items()->Strings(i);
    return s;
  }
  // Presses and releases the editor's button Index with the mouse.
  void ClickButton(Integer Index) {
    for (Integer x = edit->Width() - 1; x >= 0; --x) {
      if (edit->ButtonAt(TPoint(x, edit->Height() / 2)) != Index) continue;
      const TPoint screen = form->ClientToScreen(TPoint(edit->Left() + x, edit->Top() + edit->Height() / 2));
      const LRESULT hit = edit->Perform(WM_NCHITTEST, 0, PointToLParam(screen));
      edit->Perform(WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen));
      edit->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(x, edit->Height() / 2)));
      Application->ProcessMessages();
      return;
    }
    ADD_FAILURE() << "no button " << Index;
  }

  std::unique_ptr<TForm> form;
  TqzInplaceMRUEdit* edit = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(MRUEditTest, ConfirmedValuesGoToTheTop) {
  struct Case { const char* items; Integer max; const char* value; const char* list; };
  const Case cases[] = {
      {"ABC", 7, "B", "BAC"},              // moved up
      {"ABC", 7, "A", "ABC"},
      {"ABC", 7, "Z", "ZABC"},             // added at the top
      {"ABCDEFG", 7, "H", "HABCDEF"},      // the last one drops out
      {"ABCDEFGHI", 7, "E", "EABCDFGHI"},  // moving never shortens the list
      {"ABCDEFGHI", 0, "Ü", "ÜABCDEFGHI"}, // 0: no limit
      {"ABC", 7, "", "ABC"},               // nothing to add
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    edit->SetMaxItemCount(c.max);
    Items(c.items);  // may hold more than the limit, as a list kept elsewhere can
    edit->AddMRUItem(c.value);
    EXPECT_EQ(List(), c.list);
  }
  edit->SetMaxItemCount(-5);
  EXPECT_EQ(edit->MaxItemCount(), 0);
  Items("ABCDE");
  edit->SetMaxItemCount(3);
  EXPECT_EQ(List(), "ABC") << "a smaller limit trims the list";
}

TEST_F(MRUEditTest, ValueCycleAddsOnlyModifiedValues) {
  struct Case { const char* load; const char* typed; const char* posted; const char* list; };
  const Case cases[] = {
      {"Köln", "", "Köln", "BerlinKölnMünchen"},                // loaded, not changed: no reordering
      {"Köln", "Düsseldorf", "Düsseldorf", "DüsseldorfBerlinKölnMünchen"},
      {"", "mü", "München", "MünchenBerlinKöln"},             // completed from the list, then confirmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->Items()->Clear();
    for (const char* s : {"Berlin", "Köln", "München"}) edit->Items()->Add(s);
    edit->SetActive(false);
    edit->SetEditValue(Variant(c.load));
    edit->SetModified(false);
    edit->SetActive(true);
    if (*c.typed) {
      edit->SelectAll();
      for (char32_t ch : Utf8ToUtf32(c.typed)) edit->Perform(WM_CHAR, WPARAM(ch), 0);
    }
    edit->ValidateEdit();
    Variant posted;
    edit->GetEditValue(posted);
    EXPECT_EQ(VarToStr(posted), c.posted);
    EXPECT_EQ(List(), c.list);
    edit->Undo();
    String text;
    edit->GetValueText(text);
    EXPECT_EQ(text, c.load);
  }
}

TEST_F(MRUEditTest, TheEllipsisButtonFiresItsEventAndNeverOpensTheList) {
  Items("ABC");
  ClickButton(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(edit->ListVisible());
  ClickButton(0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(edit->ListVisible()) << "the drop-down button opens it";
  edit->CloseUp(false);

  auto ctrlEnter = [this] {
    SetKeyState(VK_CONTROL, true);
    edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
    SetKeyState(VK_CONTROL, false);
  };
  PostMessage(edit->Handle(), WM_CHAR, '\r', 0);
  ctrlEnter();
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(edit->ListVisible());
  edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(clicks, 2) << "Enter alone";
  edit->SetReadOnlyExplicit(true);
  ctrlEnter();
  EXPECT_EQ(clicks, 2) << "only while editable";
  edit->SetReadOnlyExplicit(false);
  edit->SetShowEllipsis(false);
  ctrlEnter();
  EXPECT_EQ(clicks, 2) << "not without the ellipsis button";
}

TEST_F(MRUEditTest, ButtonsAsDescribedAndPainted) {
  auto data = [this] {
    return std::unique_ptr<TqzMRUEditViewData>(static_cast<TqzMRUEditViewData*>(edit->CreateViewData(true)));
  };
  auto d = data();
  TqzEditDrawInfo info;
  edit->ClassType()->CalcViewInfo(d.get(), false, info);
  ASSERT_EQ(d->ButtonCount, 2);
  EXPECT_EQ(d->Buttons[0].Kind, bkDown);
  EXPECT_EQ(d->Buttons[1].Kind, bkEllipsis);
  EXPECT_EQ(d->Buttons[1].Index, 1);
  EXPECT_EQ(d->Buttons[1].Width, d->Buttons[0].Width);

  // The ellipsis at the right, the arrow left of it.
  TBitmap img;
  img.SetSize(150, 24);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(img.Canvas()->Handle(), TRect(0, 0, 150, 24), white);
  DeleteObject(white);
  d->Focused = false;
  edit->ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  std::array<TRect, qzMaxViewButtons> rects;
  edit->ClassType()->GetButtonRects(info, d.get(), rects);
  EXPECT_GT(rects[1].Left, rects[0].Left);
  auto darkRuns = [&img](const TRect& r) {
    // Dark pixels along the middle row, and in the rows below it.
    int middle = 0, below = 0;
    const int y = (r.Top + r.Bottom) / 2;
    for (int x = r.Left + 3; x < r.Right - 3; ++x) {
      middle += (ColorToRGB(img.Canvas()->Pixels(x, y)) & 0xFF) < 100 ? 1 : 0;
      below += (ColorToRGB(img.Canvas()->Pixels(x, y + 2)) & 0xFF) < 100 ? 1 : 0;
    }
    return std::pair{middle, below};
  };
  const auto ellipsis = darkRuns(rects[1]);
  EXPECT_GE(ellipsis.first, 3) << "three dots";
  EXPECT_EQ(ellipsis.second, 0) << "dots, no arrow below them";

  TBitmap glyph(8, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  edit->SetButtonGlyph(&glyph);
  d = data();
  edit->ClassType()->CalcViewInfo(d.get(), false, info);
  ASSERT_EQ(d->ButtonCount, 2);
  EXPECT_EQ(d->Buttons[0].Kind, bkDown) << "the drop-down button keeps its arrow";
  EXPECT_EQ(d->Buttons[0].Glyph, nullptr);
  EXPECT_EQ(d->Buttons[1].Kind, bkGlyph) << "the glyph goes to the second button";
  EXPECT_EQ(d->Buttons[1].Glyph, edit->GetButtonGlyph());

  edit->SetShowEllipsis(false);
  d = data();
  edit->ClassType()->CalcViewInfo(d.get(), false, info);
  EXPECT_EQ(d->ButtonCount, 1);
  EXPECT_EQ(d->Buttons[0].Kind, bkGlyph);
}
