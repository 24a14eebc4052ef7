// The hyperlink editor: what opening a link hands on (one argument, only the
// allowed kinds of targets), the start key, clicks and the start hook, the
// link font and its colour in the window and in painted cells, the hand
// cursor, and the value cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class HyperLinkEditTest : public testing::Test {
 protected:
  void SetUp() override {
    SetShellOpener(&opener);
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceHyperLinkEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 250, 24);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    edit->SetActive(true);
  }
  void TearDown() override {
    form.reset();
    SetShellOpener(nullptr);
  }
  void Load(const String& text) { edit->SetEditValue(Variant(text)); }
  void CtrlEnter() {
    SetKeyState(VK_CONTROL, true);
    edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
    SetKeyState(VK_CONTROL, false);
  }

  TRecordingShellOpener opener;
  std::unique_ptr<TForm> form;
  TqzInplaceHyperLinkEdit* edit = nullptr;
};

}  // namespace

TEST_F(HyperLinkEditTest, OpeningHandsTheTextOnWholeAndOnlyForAllowedTargets) {
  struct Case { const char* text; bool opened; };
  const Case cases[] = {
      {"https://example.org/bericht?jahr=2026&monat=12", true},
      {"http://example.org", true},
      {"ftp://example.org/pub/liste.csv", true},
      {"mailto:jürgen.müller@example.org", true},
      {"https://example.org/suche?q=a;b&c=$(id)'x'!", true},  // shell characters arrive as they stand
      {"javascript:alert(1)", false},
      {"smb://server/freigabe", false},
      {"rm -rf ~; echo x", false},
      {"https://example.org/a|b", false},
      {"/bin/sh", false},                                      // a program is never run
      {"file:///bin/true", false},
      {"   ", false},                                          // blank: nothing at all
      {"", false},
  };
  std::vector<String> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(c.text);
    edit->StartLink();
    if (c.opened) expected.push_back(c.text);
    EXPECT_EQ(opener.Opened(), expected);
  }
}

TEST_F(HyperLinkEditTest, TheStartKeyOpensAndNoLineBreakReachesTheText) {
  Load("https://example.org");
  PostMessage(edit->Handle(), WM_CHAR, '\r', 0);
  CtrlEnter();
  Application->ProcessMessages();
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(edit->Text(), "https://example.org");
  edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(opener.Opened().size(), 1u) << "Enter alone is not the start key";
  edit->SetStartKey(ShortCut(VK_F5, {}));
  edit->Perform(WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(opener.Opened().size(), 2u);
  Load("");
  edit->Perform(WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(opener.Opened().size(), 2u) << "an empty hosted link does nothing";
}

TEST_F(HyperLinkEditTest, ClicksOpenAndTheHookTakesOverWhenInstalled) {
  Load("https://example.org/a");
  const LPARAM inside = PointToLParam(TPoint(5, 5));
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  edit->Perform(WM_LBUTTONUP, 0, inside);
  EXPECT_EQ(opener.Opened().size(), 1u) << "a hosted link opens on a click";
  edit->Perform(WM_MBUTTONDOWN, MK_MBUTTON, inside);
  edit->Perform(WM_MBUTTONUP, 0, inside);
  EXPECT_EQ(opener.Opened().size(), 1u) << "not with another button";
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  edit->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(400, 5)));
  EXPECT_EQ(opener.Opened().size(), 1u) << "released outside";
  edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
  EXPECT_EQ(opener.Opened().size(), 2u) << "a double click opens";

  edit->SetSingleClick(true);
  edit->ActivateByClick();
  EXPECT_EQ(opener.Opened().size(), 3u) << "the click that opened a single-click editor";

  int hooked = 0;
  edit->StartClickHook = TNotifyEvent::Function(
      [this, &hooked](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++hooked;
      },
      this);
  CtrlEnter();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(opener.Opened().size(), 3u) << "the hook instead of opening";
  Load("");
  CtrlEnter();
  EXPECT_EQ(hooked, 2) << "the hook is asked even for an empty text";
}

TEST_F(HyperLinkEditTest, ADoubleClickOpensTheLinkOnceAndBlanksAroundItAreNoTarget) {
  const LPARAM inside = PointToLParam(TPoint(5, 5));
  struct Case {
    const char* What;
    std::vector<UINT> Messages;
    size_t Opened;
  } cases[] = {
      {"a click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 1},
      {"a double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 1},
      {"two double clicks", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                             WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 2},
      {"a double click after a click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                        WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 2},
      {"a double click alone", {WM_LBUTTONDBLCLK}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Load("https://example.org/a");
    const size_t before = opener.Opened().size();
    for (UINT m : c.Messages) edit->Perform(m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, inside);
    EXPECT_EQ(opener.Opened().size() - before, c.Opened);
  }

  BeepSink().Clear();
  Load(" https://example.org/b ");
  CtrlEnter();
  ASSERT_FALSE(opener.Opened().empty());
  EXPECT_EQ(opener.Opened().back(), "https://example.org/b") << "the blanks around the link are left out";
  EXPECT_TRUE(BeepSink().Beeps().empty());
  const size_t before = opener.Opened().size();
  Load("javascript:alert(1)");
  CtrlEnter();
  EXPECT_EQ(opener.Opened().size(), before) << "a refused target is not opened";
  EXPECT_EQ(BeepSink().Beeps().size(), 1u) << "and the user hears it";
}

TEST_F(HyperLinkEditTest, TheLinkFontIsUnderlinedInTheLinkColour) {
  auto windowFormat = [this] {
    TCharFormat2 format;
    edit->Perform(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format;
  };
  edit->Font()->SetName("Arial");
  edit->Font()->SetSize(10);
  EXPECT_TRUE(windowFormat().dwEffects & CFE_UNDERLINE) << "the window shows the link from its start";
  TFont* link = edit->GetLinkFont();
  EXPECT_EQ(link->Name(), "Arial");
  EXPECT_EQ(link->Size(), 10);
  EXPECT_TRUE(link->Style().Contains(fsUnderline));
  EXPECT_EQ(link->Color(), clBlue);
  edit->SetLinkColor(clRed);
  EXPECT_EQ(link->Color(), clRed) << "a new colour reaches the font at once";
  edit->Font()->SetSize(12);
  EXPECT_EQ(link->Size(), 12);
  EXPECT_EQ(link->Color(), clRed);

  TCharFormat2 red = windowFormat();
  EXPECT_TRUE(red.dwEffects & CFE_UNDERLINE);
  EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(red.crTextColor, ColorToRGB(clRed));
  edit->SetLinkColor(clWindowText);
  EXPECT_TRUE(windowFormat().dwEffects & CFE_AUTOCOLOR) << "the window text colour is the automatic one";
}

TEST_F(HyperLinkEditTest, CellsArePaintedInTheLinkColourAndUnderlined) {
  edit->Font()->SetName("Arial");
  edit->Font()->SetSize(10);
  Load("MMMMMMMM");
  auto paint = [this](TBitmap& img) {
    std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(true));
    d->Focused = false;
    d->BorderStyle = xbsNone;
    d->Bounds = TRect(0, 0, 200, 24);
    img.SetSize(200, 24);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(img.Canvas()->Handle(), TRect(0, 0, 200, 24), white);
    DeleteObject(white);
    edit->ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  };
  auto redRows = [](TBitmap& img) {
    // Per row, the pixels whose red stands far above green and blue.
    std::vector<int> rows(24, 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 200; ++x) {
        const COLORREF c = ColorToRGB(img.Canvas()->Pixels(x, y));
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        rows[size_t(y)] += (r - g >= 80 && r - b >= 80) ? 1 : 0;
      }
    return rows;
  };
  TBitmap blue;
  paint(blue);
  const std::vector<int> blueRows = redRows(blue);
  EXPECT_EQ(*std::max_element(blueRows.begin(), blueRows.end()), 0) << "blue by default";
  edit->SetLinkColor(clRed);
  TBitmap red;
  paint(red);
  const std::vector<int> rows = redRows(red);
  int text = 0;
  for (int n : rows) text += n;
  EXPECT_GT(text, 40) << "the text in red";
  // The underline: one row with an unbroken run across the text.
  EXPECT_GT(*std::max_element(rows.begin(), rows.end()), 40) << "an underline below the text";
}

TEST_F(HyperLinkEditTest, HandCursorAndSelection) {
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(false));
  auto* link = dynamic_cast<TqzHyperLinkEditViewData*>(d.get());
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->HandCursor) << "a hosted link shows the hand";
  EXPECT_EQ(edit->ClassType()->GetCursorForViewData(TPoint(1, 1), d.get()), crqzHandPoint);
  link->HandCursor = false;
  EXPECT_NE(edit->ClassType()->GetCursorForViewData(TPoint(1, 1), d.get()), crqzHandPoint);

  Load("https://example.org");
  edit->SetSelRange(2, 4);
  edit->SelectAll();
  EXPECT_EQ(edit->GetSelStart(), 2) << "a hosted editor keeps its selection";
  EXPECT_EQ(edit->GetSelLength(), 2);
}

TEST_F(HyperLinkEditTest, ValueCycle) {
  struct Case { const char* load; const char* typed; const char* posted; };
  const Case cases[] = {
      {"https://example.org", "https://straße.example.org/über", "https://straße.example.org/über"},
      {"mailto:jürgen@example.org", "", "mailto:jürgen@example.org"},
      {"", "ftp://example.org/Ä", "ftp://example.org/Ä"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    edit->SetActive(false);
    Load(c.load);
    edit->SetModified(false);
    edit->SetActive(true);
    if (*c.typed) {
      edit->SelectAll();
      edit->SetSelRange(0, -1);
      for (char32_t ch : Utf8ToUtf32(c.typed)) edit->Perform(WM_CHAR, WPARAM(ch), 0);
    }
    edit->ValidateEdit();
    Variant posted;
    edit->GetEditValue(posted);
    EXPECT_EQ(VarToStr(posted), c.posted);
    EXPECT_EQ(edit->GetModified(), *c.typed != 0);
    edit->Undo();
    EXPECT_EQ(edit->Text(), c.load);
  }
  EXPECT_TRUE(opener.Opened().empty()) << "editing opens nothing";
}
