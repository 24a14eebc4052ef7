// The drop-down editor: button widths and places, the popup's place against
// the work area, and the open and close roads of buttons and keys.
#include <gtest/gtest.h>

#include <functional>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"

namespace {

TqzInplaceDropDownEditMeta* Meta() {
  return const_cast<TqzInplaceDropDownEditMeta*>(TqzInplaceDropDownEdit::StaticClass());
}

std::unique_ptr<TqzDropDownEditViewData> NewData(TqzEditButtonViewStyle style) {
  std::unique_ptr<TqzDropDownEditViewData> d(static_cast<TqzDropDownEditViewData*>(Meta()->NewViewData()));
  d->ButtonStyle = style;
  d->BorderStyle = xbs3D;
  d->Bounds = TRect(0, 0, 120, 22);
  return d;
}

// An editor whose popup is a panel on the form; it logs what the protocol asks of it.
class TestDropDown : public TqzInplaceDropDownEdit {
 public:
  explicit TestDropDown(TComponent* owner) : TqzInplaceDropDownEdit(owner) {}
  TPanel* popup = nullptr;
  std::vector<String> log;
  void DropDown() override {
    log.push_back("DropDown");
    SetActiveList(popup);
    popup->Show();
    SetListVisible(true);
  }
  void CloseUp(bool Accept) override {
    if (!ListVisible()) return;
    log.push_back(Accept ? "CloseUp(accept)" : "CloseUp(cancel)");
    popup->Hide();
    SetListVisible(false);
  }
  void ButtonReleased(Integer Index) override { log.push_back("Released(" + IntToStr(Index) + ")"); }
  void SelectPopupItem(Integer Delta, bool) override { log.push_back("Select(" + IntToStr(Delta) + ")"); }
  void FindPopupText(const String& Text) override { log.push_back("Find(" + Text + ")"); }
  String Take() {
    String s;
    for (const String& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }
};

class DropDownTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TestDropDown(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    edit->popup = new TPanel(form.get());
    edit->popup->SetParent(form.get());
    edit->popup->SetBounds(10, 40, 150, 100);
    edit->popup->SetVisible(false);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form.reset();
    SetSystemMetricsService(nullptr);
  }
  void Key(Word vk, bool alt = false) {
    edit->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? KF_ALTDOWN_LPARAM : 0);
    Application->ProcessMessages();
  }

  std::unique_ptr<TForm> form;
  TestDropDown* edit = nullptr;
  TSystemMetricsService metrics;
};

}  // namespace

TEST(QzDropDownButtons, WidthsFollowTheStyleAndTheGlyph) {
  auto d = NewData(btsFlat);
  Meta()->FillButtonViewData(d.get());
  ASSERT_EQ(d->ButtonCount, 1);
  EXPECT_EQ(d->Buttons[0].Kind, bkDown);
  EXPECT_EQ(d->Buttons[0].Width, 15) << "scroll-bar width 16 less one for flat buttons";
  TBitmap glyph(16, 16);
  d = NewData(bts3D);
  d->ButtonGlyph = &glyph;
  Meta()->FillButtonViewData(d.get());
  EXPECT_EQ(d->Buttons[0].Kind, bkGlyph);
  EXPECT_EQ(d->Buttons[0].Width, 20);
  d = NewData(btsSimple);
  d->ButtonGlyph = &glyph;
  Meta()->FillButtonViewData(d.get());
  EXPECT_EQ(d->Buttons[0].Width, 19);
  d = NewData(bts3D);
  d->HideButtons = true;
  Meta()->FillButtonViewData(d.get());
  EXPECT_EQ(d->ButtonCount, 0);
}

TEST(QzDropDownButtons, LayoutLeavesTheTextWhatTheButtonsLeave) {
  auto d = NewData(bts3D);
  TqzEditDrawInfo info;
  Meta()->CalcViewInfo(d.get(), false, info);
  EXPECT_EQ(info.ContentRect, TRect(2, 2, 118 - 16, 20));
  std::array<TRect, qzMaxViewButtons> rects;
  Meta()->GetButtonRects(info, d.get(), rects);
  EXPECT_EQ(rects[0], TRect(102, 2, 118, 20));

  struct Case { bool left; TRect first; TRect second; };
  for (Case c : {Case{false, TRect(90, 2, 100, 20), TRect(100, 2, 118, 20)},
                 Case{true, TRect(20, 2, 30, 20), TRect(2, 2, 20, 20)}}) {
    d->ButtonCount = 2;
    d->Buttons[0] = {nullptr, 0, bkEllipsis, c.left, 10};
    d->Buttons[1] = {nullptr, 1, bkEllipsis, c.left, 18};
    Meta()->GetButtonRects(info, d.get(), rects);
    EXPECT_EQ(rects[0], c.first) << c.left;
    EXPECT_EQ(rects[1], c.second) << c.left;
  }
}

// The button signs take their size from the whole button, whatever its edges
// and its pressed state leave inside.
TEST(QzDropDownButtons, SignsAreSizedFromTheButton) {
  struct Case {
    TqzEditButtonViewStyle style;
    TqzEditButtonKind kind;
    Integer width;
    bool pressed;
    int signPixels;
  } cases[] = {
      {bts3D, bkEllipsis, 16, false, 12},    // three 2-pixel dots
      {bts3D, bkEllipsis, 15, false, 3},     // three 1-pixel dots
      {btsFlat, bkEllipsis, 15, false, 12},  // flat counts one more
      {btsSimple, bkEllipsis, 15, false, 12},
      {bts3D, bkDown, 16, false, 16},        // 7 wide: 7 + 5 + 3 + 1
      {bts3D, bkDown, 16, true, 16},         // pressed moves it, never grows it
      {btsFlat, bkDown, 15, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " kind " << int(c.kind) << " width " << c.width
                                    << (c.pressed ? " pressed" : ""));
    auto d = NewData(c.style);
    TqzEditDrawInfo info;
    Meta()->CalcViewInfo(d.get(), false, info);
    d->ButtonCount = 1;
    d->Buttons[0] = {nullptr, 0, c.kind, false, c.width};
    d->PressedButton = d->ActiveButton = c.pressed ? 0 : -1;
    TBitmap img;
    img.SetSize(120, 22);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(img.Canvas()->Handle(), TRect(0, 0, 120, 22), white);
    DeleteObject(white);
    Meta()->DrawBorder(img.Canvas()->Handle(), info, d.get());
    // Inside the button's edges only the sign is drawn in button text.
    const COLORREF sign = GetSysColor(COLOR_BTNTEXT);
    int n = 0;
    for (Integer y = 4; y < 18; ++y)
      for (Integer x = 118 - c.width + 2; x < 116; ++x) n += ColorToRGB(img.Canvas()->Pixels(x, y)) == sign ? 1 : 0;
    EXPECT_EQ(n, c.signPixels);
  }
}

TEST_F(DropDownTest, PopupBelowAboveAndRightAligned) {
  const TPoint origin = form->ClientToScreen(TPoint(10, 10));
  metrics.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}});
  SetSystemMetricsService(&metrics);
  TPanel* popup = edit->popup;
  popup->SetBounds(0, 0, 100, 120);
  edit->PlacePopup(popup, true);
  EXPECT_EQ(popup->BoundsRect(), TRect(origin.X, origin.Y + 24, origin.X + 150, origin.Y + 24 + 120))
      << "below, widened to the editor";

  popup->SetBounds(0, 0, 200, 120);
  edit->SetPopupAlignment(taRightJustify);
  edit->PlacePopup(popup, false);
  EXPECT_EQ(popup->Left(), origin.X + 150 - 200);
  EXPECT_EQ(popup->Width(), 200);

  // Only 100 pixels left below the editor: a 300 pixels high popup goes above.
  metrics.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, origin.Y + 24 + 100), true}});
  edit->SetPopupAlignment(taLeftJustify);
  popup->SetBounds(0, 0, 150, 300);
  edit->PlacePopup(popup, false);
  EXPECT_EQ(popup->Top(), origin.Y - 300);
  EXPECT_EQ(popup->Left(), origin.X);
}

TEST_F(DropDownTest, ButtonOpensAfterThePressAndClosesWithoutAccepting) {
  edit->SetActiveButton(0);
  edit->PressButton(true, 0);
  EXPECT_EQ(edit->Take(), "") << "the popup opens once the press is finished";
  Application->ProcessMessages();
  EXPECT_EQ(edit->Take(), "DropDown");
  EXPECT_TRUE(edit->IsPopupActive());
  edit->PressButton(true, 0);
  EXPECT_EQ(edit->Take(), "CloseUp(cancel)");
  EXPECT_FALSE(edit->IsPopupActive());
}

TEST_F(DropDownTest, KeysOpenAcceptAndCancel) {
  Key(VK_F4);
  EXPECT_EQ(edit->Take(), "DropDown");
  Key(VK_F4);
  EXPECT_EQ(edit->Take(), "CloseUp(accept)");
  Key(VK_DOWN, true);
  EXPECT_EQ(edit->Take(), "DropDown");
  Key(VK_RETURN);
  EXPECT_EQ(edit->Take(), "CloseUp(accept)");
  Key(VK_DOWN, true);
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->Take(), "DropDown CloseUp(cancel)");
  Key(VK_UP, true);
  Key(VK_UP, true);
  EXPECT_EQ(edit->Take(), "DropDown CloseUp(accept)");
  Key(VK_F4, true);
  EXPECT_EQ(edit->Take(), "") << "Alt+F4 is not the editor's";

  edit->SetForwardKeysToPopup(false);
  Key(VK_F4);
  EXPECT_EQ(edit->Take(), "DropDown");
  edit->Perform(WM_QZPOPUPCLOSED, 0, 0);
  EXPECT_FALSE(edit->ListVisible());
}

TEST_F(DropDownTest, ReleaseCountsOnlyOverThePressedButton) {
  edit->SetActiveButton(0);
  edit->PressButton(true, -1);
  EXPECT_EQ(edit->PressedButton(), 0);
  edit->SetActiveButton(-1);  // the mouse left the button
  edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(edit->Take(), "");
  EXPECT_EQ(edit->PressedButton(), -1);

  edit->SetActiveButton(0);
  edit->PressButton(true, -1);
  edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(edit->Take(), "Released(0)");
  edit->PressButton(true, -1);
  edit->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(edit->PressedButton(), -1);
}

TEST_F(DropDownTest, EffectivePopupBorderOfAStandaloneEditor) {
  edit->Style()->SetBorderStyle(xbs3D);
  EXPECT_EQ(edit->GetEffectivePopupBorder(), pbSingle);
  edit->Style()->SetBorderStyle(xbsFlat);
  EXPECT_EQ(edit->GetEffectivePopupBorder(), pbFlat);
  edit->Style()->SetBorderStyle(xbsNone);
  EXPECT_EQ(edit->GetEffectivePopupBorder(), pbFrame3D);
  edit->SetPopupBorder(pbSingle);
  EXPECT_EQ(edit->GetEffectivePopupBorder(), pbSingle);
}

TEST_F(DropDownTest, ClickOpensThePopupAndTheWheelStepsAClosedEditor) {
  edit->ActivateByClick();
  EXPECT_EQ(edit->Take(), "") << "only editors that open on a click";
  edit->SetClickOpensPopup(true);
  edit->ActivateByClick();
  EXPECT_EQ(edit->Take(), "DropDown");
  edit->CloseUp(false);
  edit->Take();
  edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(edit->Take(), "Select(1) Select(-1)");
}

TEST_F(DropDownTest, APressOnTheButtonAreaHitsTheButtonAndOpensThePopup) {
  const TPoint origin = form->ClientToScreen(TPoint(10, 10));
  const LRESULT text = edit->Perform(WM_NCHITTEST, 0, PointToLParam(TPoint(origin.X + 20, origin.Y + 10)));
  EXPECT_NE(text, LRESULT(HTBORDER));
  EXPECT_EQ(edit->ActiveButton(), -1);
  const TPoint button(origin.X + 150 - 8, origin.Y + 12);
  EXPECT_EQ(edit->Perform(WM_NCHITTEST, 0, PointToLParam(button)), LRESULT(HTBORDER));
  EXPECT_EQ(edit->ActiveButton(), 0);
  edit->Perform(WM_NCLBUTTONDOWN, HTBORDER, PointToLParam(button));
  EXPECT_EQ(edit->PressedButton(), 0);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Take(), "DropDown");
  edit->Perform(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(edit->Take(), "Released(0)");
}

namespace {

// A panel that logs the keys the editor hands it.
class TKeyPanel : public TPanel {
 public:
  using TPanel::TPanel;
  std::vector<String>* log = nullptr;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR)
      log->push_back((Message.Msg == WM_KEYDOWN ? "PopupKey(" : "PopupChar(") + IntToStr(Message.WParam) + ")");
    TPanel::WndProc(Message);
  }
};

}  // namespace

TEST_F(DropDownTest, KeysOfAnOpenPopupGoToItOrSearchIt) {
  auto* panel = new TKeyPanel(form.get());
  panel->log = &edit->log;
  panel->SetParent(form.get());
  panel->SetBounds(10, 40, 150, 100);
  panel->SetVisible(false);
  edit->popup = panel;
  edit->SetFocus();
  Key(VK_F4);
  edit->Take();
  auto chr = [&](char c) {
    edit->Perform(WM_CHAR, static_cast<WPARAM>(c), 0);
    Application->ProcessMessages();
  };
  chr('x');
  Key(VK_DOWN);
  EXPECT_EQ(edit->Take(), "PopupChar(120) PopupKey(40)") << "without search everything goes to the popup";
  EXPECT_EQ(edit->Text(), "");

  edit->SetSearchInPopup(true);
  chr('a');
  chr('b');
  // Backspace comes as its key, which changes nothing, and its character, which deletes.
  Key(VK_BACK);
  chr('\b');
  Key(VK_DOWN);
  Key(VK_HOME);
  EXPECT_EQ(edit->Take(), "Find(a) Find(ab) Find(ab) Find(a) PopupKey(40)")
      << "typing searches; Down goes to the popup; Home stays with the text editor";
  EXPECT_EQ(edit->Text(), "a");
  Key(VK_DELETE);
  EXPECT_EQ(edit->Take(), "Find()") << "Home put the caret before the character Delete removes";
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->Take(), "CloseUp(cancel)");
}

namespace {

// Destroying the form while a drop-down is open: the closing popup gives the
// focus back only to a control that can still take it.
TEST(DropDownPopups, AFormDestroyedWithAnOpenPopupClosesItQuietly) {
  struct Case {
    const char* What;
    std::function<TqzInplaceDropDownEdit*(TForm*)> Make;
  } cases[] = {
      {"pick list",
       [](TForm* f) {
         auto* e = new TqzInplacePickEdit(f);
         e->Items()->Add("eins");
         e->Items()->Add("zwei");
         return e;
       }},
      {"calculator", [](TForm* f) { return new TqzInplaceCalcEdit(f); }},
      {"blob popup", [](TForm* f) { return new TqzInplaceBlobEdit(f); }},
      {"calendar", [](TForm* f) { return new TqzInplaceDateEdit(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    TqzInplaceDropDownEdit* edit = c.Make(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 24);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    edit->SetActive(true);
    edit->DropDown();
    Application->ProcessMessages();
    if (auto* blob = dynamic_cast<TqzInplaceBlobEdit*>(edit))
      EXPECT_TRUE(blob->Popup() && IsWindowVisible(blob->Popup()->Handle()));
    else
      EXPECT_TRUE(edit->IsPopupActive());
    EXPECT_NO_THROW(delete form);
    EXPECT_NO_THROW(Application->ProcessMessages());
  }
}

}  // namespace
