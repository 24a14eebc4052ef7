// The popup edit on a shown form: a control that contains the editor is
// refused, a panel and a form are hosted in the popup and given back exactly,
// a button with a modal result on the hosted panel closes it, a close
// request of the hosted control, the editor going while its popup is open and
// the control going while the properties still name it.
#include "tests/editors/DropDownFixtures.h"

#include "editors/kvEditConsts.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

class PopupEditTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    ShowForm();
    Panel = new TPanel(Form);
    Panel->SetBounds(200, 150, 160, 90);
    Panel->SetAlign(alNone);
    Panel->SetParent(Form);
    Panel->SetVisible(false);
    Edit = new TkvPopupEdit(Form);
    Edit->SetBounds(20, 20, 120, 21);
    Edit->SetParent(Form);
    Edit->ActiveEditStyle()->SetPopupBorderStyle(TkvEditPopupBorderStyle::epbsSingle);
    Edit->SetFocus();
    Pump();
  }
  TkvPopupEditProperties* Props() { return Edit->Properties(); }

  TPanel* Panel = nullptr;
  TkvPopupEdit* Edit = nullptr;
};

TEST_F(PopupEditTest, TheDefaultsAreThoseOfASizeablePopupThatTakesTheFocus) {
  EXPECT_TRUE(Props()->PopupAutoSize());
  EXPECT_EQ(Props()->PopupWidth(), 250);
  EXPECT_EQ(Props()->PopupHeight(), 200);
  EXPECT_EQ(Props()->PopupMinWidth(), 100);
  EXPECT_EQ(Props()->PopupMinHeight(), 100);
  EXPECT_TRUE(Props()->PopupSizeable());
  EXPECT_TRUE(Props()->ImmediateDropDown());
  EXPECT_TRUE(Props()->ImmediatePopup());
  EXPECT_TRUE(Props()->PopupWindowCapturesFocus());
  EXPECT_FALSE(Props()->HasLookupPopup());
  EXPECT_EQ(Props()->GetPopupWindowClass(), TkvPopupEditPopupWindow::StaticClass());
  TkvCustomPopupEditProperties plain(nullptr);
  EXPECT_FALSE(plain.ImmediatePopup());
}

TEST_F(PopupEditTest, AControlThatContainsTheEditorIsRefusedAndStaysWhereItWas) {
  auto* holder = new TPanel(Form);
  holder->SetBounds(10, 60, 200, 60);
  holder->SetParent(Form);
  auto* inner = new TkvPopupEdit(holder);
  inner->SetBounds(5, 5, 100, 21);
  inner->SetParent(holder);
  struct Case {
    const char* name;
    TControl* control;
  } cases[] = {{"a panel holding the editor", holder},
               {"the editor itself", inner},
               {"its form", Form},
               {"its popup window", inner->PopupWindow()}};
  for (const Case& c : cases) {
    inner->Properties()->SetPopupControl(c.control);
    TWinControl* parent = c.control->Parent();
    const TRect bounds = c.control->BoundsRect();
    try {
      inner->SetDroppedDown(true);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EkvEditError& e) {
      EXPECT_EQ(e.Message(), "Circular referencing is not allowed") << c.name;
    }
    Pump();
    EXPECT_FALSE(IsOpen(inner)) << c.name;
    EXPECT_EQ(c.control->Parent(), parent) << c.name;
    EXPECT_EQ(c.control->BoundsRect(), bounds) << c.name;
  }
}

TEST_F(PopupEditTest, AHiddenPanelIsShownInThePopupAndGivenBackExactly) {
  Panel->SetAlign(alNone);
  Props()->SetPopupControl(Panel);
  Log(Edit);
  Open(Edit);
  ASSERT_TRUE(IsOpen(Edit));
  EXPECT_EQ(Panel->Parent(), Edit->PopupWindow());
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->Align(), alClient);
  const TRect client = Edit->PopupWindow()->EditViewInfo()->ClientRect;
  EXPECT_EQ(Panel->BoundsRect(), client) << "the panel fills the content area";
  TRect e;
  Edit->PopupWindow()->EditViewInfo()->GetClientExtent(e);
  EXPECT_EQ(Edit->PopupWindow()->Width(), 160 + e.Left + e.Right) << "auto size: the panel's size and the frame";
  EXPECT_EQ(Edit->PopupWindow()->Height(), 100) << "90 and the frame, raised to PopupMinHeight";
  EXPECT_EQ(Screen->ActiveControl(), Panel) << "the popup takes the focus for its control";
  Edit->CloseDropDown(pcrCancel);
  Pump();
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Panel->Parent(), Form);
  EXPECT_EQ(Panel->BoundsRect(), TRect(200, 150, 360, 240));
  EXPECT_EQ(Panel->Align(), alNone);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Events.back(), "CloseUp");
  // Aligned and visible: both come back too.
  Panel->SetVisible(true);
  Panel->SetAlign(alBottom);
  const TRect aligned = Panel->BoundsRect();
  Open(Edit);
  Edit->CloseDropDown(pcrCancel);
  Pump();
  EXPECT_EQ(Panel->Align(), alBottom);
  EXPECT_EQ(Panel->BoundsRect(), aligned);
  EXPECT_TRUE(Panel->Visible());
}

TEST_F(PopupEditTest, ASettingChangedWhileOpenKeepsTheStateSavedAtTheOpening) {
  Props()->SetPopupControl(Panel);
  Open(Edit);
  ASSERT_EQ(Panel->Parent(), Edit->PopupWindow());
  // The popup is laid out again with the panel inside it.
  Props()->SetPopupClientEdge(true);
  Pump();
  EXPECT_EQ(Edit->SavedParent, Form);
  EXPECT_EQ(Edit->SavedBounds, TRect(200, 150, 360, 240));
  Edit->CloseDropDown(pcrCancel);
  Pump();
  EXPECT_EQ(Panel->Parent(), Form);
  EXPECT_EQ(Panel->BoundsRect(), TRect(200, 150, 360, 240));
  EXPECT_EQ(Panel->Align(), alNone);
  EXPECT_FALSE(Panel->Visible());
}

TEST_F(PopupEditTest, AFormLosesItsBorderInThePopupAndGetsItBack) {
  auto* hosted = new TForm(Application);
  hosted->SetBorderStyle(bsSingle);
  hosted->SetBounds(300, 200, 180, 120);
  hosted->Show();
  Pump();
  const TRect bounds = hosted->BoundsRect();
  Props()->SetPopupControl(hosted);
  Open(Edit);
  ASSERT_TRUE(IsOpen(Edit));
  EXPECT_EQ(hosted->BorderStyle(), bsNone);
  EXPECT_EQ(hosted->Parent(), Edit->PopupWindow());
  EXPECT_EQ(Edit->SavedBorderStyle, bsSingle);
  Edit->CloseDropDown(pcrCancel);
  Pump();
  EXPECT_EQ(hosted->BorderStyle(), bsSingle);
  EXPECT_EQ(hosted->Parent(), nullptr);
  EXPECT_EQ(hosted->BoundsRect(), bounds);
  EXPECT_TRUE(hosted->Visible());
  delete hosted;
  Pump();
  EXPECT_EQ(Props()->PopupControl(), nullptr) << "a control that goes is forgotten";
  Key(VK_F4);
  EXPECT_FALSE(IsOpen(Edit)) << "without a control nothing opens";
}

TEST_F(PopupEditTest, AnOkButtonOnTheHostedPanelClosesThePopupUnlessCloseQueryRefuses) {
  auto* ok = new TButton(Panel);
  ok->SetParent(Panel);
  ok->SetBounds(10, 10, 60, 24);
  ok->SetModalResult(mrOk);
  Props()->SetPopupControl(Panel);
  int queries = 0;
  Props()->SetOnCloseQuery(TCloseQueryEvent::Function([&](TObject*, bool& CanClose) { CanClose = ++queries > 1; }, this));
  // The popup takes the focus and runs its own loop: the clicks come from a
  // timer inside it, the first refused, the second taken.
  static TManualClock* clock = nullptr;
  static TButton* button = nullptr;
  static int ticks = 0;
  clock = &Clock;
  button = ok;
  ticks = 0;
  Props()->SetOnPopup(TNotifyEvent::Function(
      [this](TObject*) {
        SetTimer(Form->Handle(), 91, 100, [](HWND wnd, UINT, NativeUInt id, DWORD) {
          const TPoint p = button->ClientToScreen(TPoint(30, 12));
          InputMouseMove(p);
          InputMouseButton(p, TInputButton::Left, true);
          InputMouseButton(p, TInputButton::Left, false);
          if (++ticks == 1)
            clock->Advance(1000);
          else
            KillTimer(wnd, id);
        });
        Clock.Advance(150);
      },
      this));
  Open(Edit);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(queries, 2) << "the first close was refused";
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Edit->CloseReason(), pcrEnter);
  EXPECT_EQ(Panel->Parent(), Form);
  Pump();
  EXPECT_TRUE(Edit->IsFocused()) << "the focus is back in the editor";
}

// With the focus in the hosted panel, Escape is the hosted control's key: the
// popup stays open. A Cancel button on the panel closes it with pcrCancel.
TEST_F(PopupEditTest, EscapeInTheHostedPanelIsThePanelsKeyAndACancelButtonCancels) {
  auto* cancel = new TButton(Panel);
  cancel->SetParent(Panel);
  cancel->SetBounds(10, 10, 60, 24);
  cancel->SetModalResult(mrCancel);
  Props()->SetPopupControl(Panel);
  static TManualClock* clock = nullptr;
  static TkvPopupEdit* edit = nullptr;
  static TButton* button = nullptr;
  static int ticks = 0;
  static bool openAfterEscape = false;
  static bool focusInPopup = false;
  clock = &Clock;
  edit = Edit;
  button = cancel;
  ticks = 0;
  openAfterEscape = false;
  focusInPopup = false;
  Props()->SetOnPopup(TNotifyEvent::Function(
      [this](TObject*) {
        SetTimer(Form->Handle(), 92, 100, [](HWND wnd, UINT, NativeUInt id, DWORD) {
          if (++ticks == 1) {
            focusInPopup = edit->PopupWindow()->Focused();
            InputKey(VK_ESCAPE, true, "\x1b");
            InputKey(VK_ESCAPE, false);
            clock->Advance(1000);
          } else if (ticks == 2) {
            openAfterEscape = edit->DroppedDown();
            const TPoint p = button->ClientToScreen(TPoint(30, 12));
            InputMouseMove(p);
            InputMouseButton(p, TInputButton::Left, true);
            InputMouseButton(p, TInputButton::Left, false);
          }
          if (ticks == 2) KillTimer(wnd, id);
        });
        Clock.Advance(150);
      },
      this));
  Open(Edit);
  EXPECT_TRUE(focusInPopup) << "the Escape went to the hosted panel";
  EXPECT_TRUE(openAfterEscape);
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Edit->CloseReason(), pcrCancel);
  EXPECT_EQ(Panel->Parent(), Form);
}

TEST_F(PopupEditTest, TheHostedControlAsksForTheCloseWithAReason) {
  Props()->SetPopupControl(Panel);
  Log(Edit);
  Open(Edit);
  Edit->SetCloseReason(Panel, pcrEnter);
  EXPECT_TRUE(IsOpen(Edit)) << "the close comes from the queue";
  Pump();
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Edit->CloseReason(), pcrEnter);
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 4", "CloseUp"}));
}

TEST_F(PopupEditTest, TheEditorGoesWhileItsPopupIsOpenAndTheControlIsBackFirst) {
  Props()->SetPopupControl(Panel);
  Open(Edit);
  ASSERT_EQ(Panel->Parent(), Edit->PopupWindow());
  delete Edit;
  Edit = nullptr;
  Pump();
  EXPECT_EQ(Panel->Parent(), Form);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Panel->BoundsRect(), TRect(200, 150, 360, 240));
  // Also with the show request still queued.
  Edit = new TkvPopupEdit(Form);
  Edit->SetBounds(20, 20, 120, 21);
  Edit->SetParent(Form);
  Edit->Properties()->SetPopupControl(Panel);
  Edit->SetDroppedDown(true);
  ASSERT_TRUE(Edit->IsPopupShowPending());
  delete Edit;
  Edit = nullptr;
  Pump();
  EXPECT_EQ(Panel->Parent(), Form);
}

}  // namespace
