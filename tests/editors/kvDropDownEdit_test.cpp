// The drop-down edit driven by keys and clicks through the platform's input
// boundary: which reason each road closes the popup with, whether the list's
// item is taken or the text kept, the order of the events and of the
// immediate post, a withdrawn show request, the size remembered per host, a
// click on the button of an open popup, hints, forwarded characters, the
// inner edit of each drop-down kind, the popup's reading order and the
// properties' own rules.
#include "tests/editors/DropDownFixtures.h"

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Overlay.h"

namespace {

// A drop-down over three lookup items, on a form with a second control to tab to.
class DropDownEditTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    Other = AddContainer(20, 200, 120, 21);
    ShowForm();
    MakeEdit();
  }
  // A fresh editor with the focus, its events logged.
  void MakeEdit() {
    delete Edit;
    Edit = AddEdit(20, 20);
    TStrings* items = Edit->DropDownProperties()->LookupItems();
    items->Add("Anna");
    items->Add("Berta");
    items->Add("Carl");
    Edit->SetFocus();
    Pump();
    Log(Edit);
    Events.clear();
  }
  String Text() { return Edit->Text(); }

  TTestDropDownEdit* Edit = nullptr;
  TTestContainer* Other = nullptr;
};

// One input step of a sequence.
struct TStep {
  Word Key = 0;
  Word Modifier = 0;  // VK_MENU, VK_SHIFT ... or 0
};

TEST_F(DropDownEditTest, KeysCloseThePopupForTheirReasonAndTakeOrKeepTheItem) {
  struct Case {
    const char* name;
    std::vector<TStep> steps;
    bool postOnTab;
    int reason;  // -1: still open
    const char* text;
  } cases[] = {
      {"F4 opens, two Downs, F4 takes", {{VK_F4}, {VK_DOWN}, {VK_DOWN}, {VK_F4}}, false, pcrClose, "Berta"},
      {"Alt+Down opens, Alt+Up takes", {{VK_DOWN, VK_MENU}, {VK_DOWN}, {VK_UP, VK_MENU}}, false, pcrClose, "Anna"},
      {"Enter takes", {{VK_F4}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, false, pcrEnter, "Carl"},
      {"Escape keeps the text", {{VK_F4}, {VK_DOWN}, {VK_ESCAPE}}, false, pcrCancel, ""},
      {"Tab with PostPopupValueOnTab takes", {{VK_F4}, {VK_DOWN}, {VK_TAB}}, true, pcrTab, "Anna"},
      {"Tab without it leaves: nothing taken", {{VK_F4}, {VK_DOWN}, {VK_TAB}}, false, pcrUnknown, ""},
      {"Down alone moves the list, the popup stays", {{VK_F4}, {VK_DOWN}}, false, -1, ""},
  };
  for (const Case& c : cases) {
    MakeEdit();
    Edit->DropDownProperties()->SetPostPopupValueOnTab(c.postOnTab);
    for (const TStep& s : c.steps)
      if (s.Modifier)
        KeyWith(s.Modifier, s.Key);
      else if (s.Key == VK_TAB && c.postOnTab)
        // The key as the inner edit receives it once it asks for Tab.
        SendMessage(Edit->InnerControl()->Handle(), WM_KEYDOWN, VK_TAB, 0);
      else
        Key(s.Key);
    if (c.reason < 0) {
      EXPECT_TRUE(IsOpen(Edit)) << c.name;
      Edit->CloseDropDown(pcrCancel);
      Pump();
      continue;
    }
    EXPECT_FALSE(IsOpen(Edit)) << c.name;
    EXPECT_EQ(int(Edit->CloseReason()), c.reason) << c.name;
    EXPECT_EQ(Text(), c.text) << c.name;
    ASSERT_FALSE(Events.empty()) << c.name;
    EXPECT_EQ(Events.back(), "CloseUp") << c.name;
    if (c.postOnTab) {
      EXPECT_TRUE(Edit->Focused()) << "the Tab stays in the editor";
    }
  }
}

TEST_F(DropDownEditTest, TheEventsComeInOrderAndTheCharacterOfTheClosingKeyDoesNothing) {
  Key(VK_F4);
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup"}));
  Key(VK_DOWN);
  // The Escape and Enter keys bring their characters; neither may reach the text.
  Key(VK_ESCAPE, "\x1b");
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 3", "CloseUp"}));
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(Edit->ClosePopupKeyPending()) << "the character message took the flag";
  Events.clear();
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RETURN, "\r");
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 4", "CloseUp"}));
  EXPECT_EQ(Text(), "Anna");
  EXPECT_FALSE(IsOpen(Edit)) << "the character of Enter opened nothing";
}

TEST_F(DropDownEditTest, EnterThatTheEditRefusesClosesAsCancel) {
  Edit->SetOnEditing(TkvEditEditingEvent::Function([](TObject*, bool& CanEdit) { CanEdit = false; }, this));
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Edit->CloseReason(), pcrCancel);
  EXPECT_EQ(Text(), "");
}

TEST_F(DropDownEditTest, AClickOnTheButtonOfAnOpenPopupClosesItAndLeavesItClosed) {
  // The popup shows by a posted request: on a real display the release of a
  // quick click often comes before it, and no mouse event follows while the
  // pointer rests on the button.
  for (const bool releaseBeforeShow : {false, true}) {
    SCOPED_TRACE(releaseBeforeShow ? "the release comes before the popup shows" : "the popup shows before the release");
    MakeEdit();
    TkvCustomEditViewInfo* vi = Edit->EditViewInfo();
    ASSERT_EQ(vi->ButtonsInfo.size(), 1u);
    const TRect button = vi->ButtonsInfo[0]->Bounds;
    const TPoint onButton =
        Edit->ClientToScreen(TPoint((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2));
    // The pointer rests on the button before each press, as a hand's does.
    MoveTo(onButton);
    auto click = [&] {
      InputMouseButton(onButton, TInputButton::Left, true);
      if (!releaseBeforeShow) Pump();
      InputMouseButton(onButton, TInputButton::Left, false);
      Pump();
    };
    click();
    ASSERT_TRUE(IsOpen(Edit)) << "a click on the button opens";
    EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup"}));
    EXPECT_TRUE(Edit->HotWhilePopupOpen());
    click();
    EXPECT_FALSE(IsOpen(Edit)) << "the second click closes and does not reopen";
    EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 0", "CloseUp"}));
    EXPECT_FALSE(Edit->HotWhilePopupOpen()) << "the release ends it";
    click();
    EXPECT_TRUE(IsOpen(Edit)) << "once closed, the next click opens again";
    Edit->CloseDropDown(pcrCancel);
    Pump();
  }
}

TEST_F(DropDownEditTest, ATypedCharacterOpensTheListWithImmediateDropDownOnly) {
  Key('B', "B");
  EXPECT_TRUE(IsOpen(Edit));
  EXPECT_EQ(Events.front(), "InitPopup");
  Key(VK_ESCAPE);
  Edit->DropDownProperties()->SetImmediateDropDown(false);
  Key('C', "C");
  EXPECT_FALSE(IsOpen(Edit));
}

TEST_F(DropDownEditTest, AWithdrawnShowRequestEndsAsIfThePopupHadClosed) {
  Edit->SetDroppedDown(true);
  ASSERT_TRUE(Edit->IsPopupShowPending());
  Edit->SetDroppedDown(true);
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup"})) << "a second request is not posted";
  Edit->DiscardPendingPopupShow();
  EXPECT_FALSE(Edit->IsPopupShowPending());
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Closed 0", "CloseUp"})) << "OnCloseUp without OnPopup";
  EXPECT_FALSE(Edit->PopupInitialized());
  Pump();
  EXPECT_FALSE(IsOpen(Edit)) << "nothing shows afterwards";
}

TEST_F(DropDownEditTest, APopupThatCannotOpenFiresInitPopupOnceAndShowsNothing) {
  Edit->Openable = false;
  Key(VK_F4);
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup"}));
  EXPECT_FALSE(Edit->PopupInitialized());
}

TEST_F(DropDownEditTest, AnExceptionInOnInitPopupLeavesNothingInitialised) {
  Edit->DropDownProperties()->SetOnInitPopup(
      TNotifyEvent::Function([](TObject*) { throw EkvEditError("refused"); }, this));
  EXPECT_THROW(Edit->SetDroppedDown(true), EkvEditError);
  EXPECT_FALSE(Edit->PopupInitialized());
  EXPECT_FALSE(Edit->IsPopupShowPending());
}

TEST_F(DropDownEditTest, NoHintShowsWhileThePopupIsOpen) {
  THintInfo info;
  EXPECT_EQ(Edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  Open(Edit);
  EXPECT_NE(Edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_NE(Edit->InnerControl()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0)
      << "nor over the inner edit";
  Edit->CloseDropDown(pcrUnknown);
  EXPECT_EQ(Edit->InnerControl()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
}

TEST_F(DropDownEditTest, EachDropDownKindMakesTheInnerEditOfItsClass) {
  struct Case {
    const char* Kind;
    TkvCustomEdit* Edit;
    TClass Inner;
  };
  const Case cases[] = {
      {"drop-down edit", new TTestDropDownEdit(Form), TkvCustomDropDownInnerEdit::StaticClass()},
      {"combo box", new TkvComboBox(Form), TkvCustomComboBoxInnerEdit::StaticClass()},
      {"popup edit", new TkvPopupEdit(Form), TkvCustomDropDownInnerEdit::StaticClass()},
      {"mask edit", new TkvMaskEdit(Form), TkvCustomInnerTextEdit::StaticClass()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Edit->GetInnerEditClass(), c.Inner) << c.Kind;
    ASSERT_NE(c.Edit->InnerControl(), nullptr) << c.Kind;
    EXPECT_EQ(c.Edit->InnerControl()->ClassType(), c.Inner) << c.Kind;
    delete c.Edit;
  }
}

TEST_F(DropDownEditTest, ThePopupWindowTakesTheEditorsReadingOrderAndHandsItToItsList) {
  TkvCustomEditPopupWindow* popup = Edit->PopupWindow();
  EXPECT_EQ(popup->BiDiMode(), bdLeftToRight);
  Form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Edit->BiDiMode(), bdRightToLeft) << "the form's";
  EXPECT_EQ(popup->BiDiMode(), bdRightToLeft) << "the editor's, heard from the form";
  Edit->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(popup->BiDiMode(), bdRightToLeftReadingOnly) << "the editor's own";
  Form->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(popup->BiDiMode(), bdRightToLeftReadingOnly) << "the editor no longer follows the form";

  Open(Edit);
  ASSERT_TRUE(IsOpen(Edit));
  auto* list = dynamic_cast<TControl*>(Lookup(Edit)->GetActiveControl());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->BiDiMode(), bdRightToLeftReadingOnly) << "the list in the popup follows its window";
  Edit->CloseDropDown(pcrUnknown);

  auto* onRightToLeft = new TTestDropDownEdit(Form);
  Form->SetBiDiMode(bdRightToLeft);
  onRightToLeft->SetParent(Form);
  EXPECT_EQ(onRightToLeft->PopupWindow()->BiDiMode(), bdRightToLeft) << "taken when the editor is placed";
  delete onRightToLeft;
}

TEST_F(DropDownEditTest, TheForwardedCharacterArrivesWhole) {
  Open(Edit);
  TkvCustomEditPopupWindow* popup = Edit->PopupWindow();
  std::vector<WPARAM> chars;
  // The popup leaves the focus in the editor: the character goes to its inner edit.
  HWND target = GetFocus();
  ASSERT_EQ(target, Edit->InnerControl()->Handle());
  WNDPROC saved = SetWindowProc(target, [&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg == WM_CHAR) chars.push_back(w);
    return 0;
  });
  PostMessage(popup->Handle(), KM_FORWARDCHAR, 0x20AC, 0);  // the euro sign: more than a byte
  Pump();
  SetWindowProc(target, std::move(saved));
  EXPECT_EQ(chars, (std::vector<WPARAM>{0x20AC}));
}

// The caret at the end of a pasted item with umlauts completes it too: the
// caret counts characters, the text's bytes are more.
TEST_F(DropDownEditTest, APastedItemWithUmlautsIsCompleted) {
  Edit->DropDownProperties()->LookupItems()->Add("Grün");
  for (const char* item : {"Berta", "Grün"}) {
    Clipboard()->SetAsText(item);
    Edit->SelectAll();
    Edit->PasteFromClipboard();
    Pump();
    EXPECT_EQ(Text(), item);
    EXPECT_TRUE(Edit->LookupCompleted()) << item;
    Key(VK_ESCAPE);
  }
}

TEST_F(DropDownEditTest, APasteThatChangesTheTextOpensTheListAndFindsTheItem) {
  Clipboard()->SetAsText("Berta");
  Edit->PasteFromClipboard();
  EXPECT_TRUE(Edit->IsPopupShowPending() || IsOpen(Edit));
  Pump();
  ASSERT_TRUE(IsOpen(Edit));
  EXPECT_EQ(Text(), "Berta");
  EXPECT_EQ(Edit->LookupData()->GetCurrentKey().AsInteger(), 1) << "the item found from the pasted text";
  EXPECT_TRUE(Edit->LookupCompleted()) << "the caret at the end of an item's text";
  Key(VK_ESCAPE);
  // The same text again changes nothing and opens nothing.
  Edit->SelectAll();
  Edit->PasteFromClipboard();
  Pump();
  EXPECT_FALSE(IsOpen(Edit));
}

TEST_F(DropDownEditTest, TheEditorGoesWhileItsPopupIsOpen) {
  Open(Edit);
  ASSERT_TRUE(IsOpen(Edit));
  Events.clear();
  delete Edit;
  Edit = nullptr;
  Pump();
  EXPECT_EQ(OpenPopupCount(), 0);
  EXPECT_TRUE(Events.empty()) << "no event of a half-destroyed editor";
  Edit = AddEdit(20, 20);
  Edit->SetDroppedDown(true);
  ASSERT_TRUE(Edit->IsPopupShowPending());
  delete Edit;
  Edit = nullptr;
  Pump();
  EXPECT_EQ(OpenPopupCount(), 0) << "the queued request went with the editor";
}

TEST_F(DropDownEditTest, ThePopupTakesItsFormsTranslucencyAndColourKey) {
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(200);
  Form->SetTransparentColor(true);
  Form->SetTransparentColorValue(clFuchsia);
  Open(Edit);
  TkvCustomEditPopupWindow* popup = Edit->PopupWindow();
  EXPECT_TRUE(popup->AlphaBlend());
  EXPECT_EQ(popup->AlphaBlendValue(), 200);
  EXPECT_TRUE(popup->TransparentColor());
  EXPECT_EQ(popup->TransparentColorValue(), clFuchsia);
  Cardinal key = 0;
  Byte alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(popup->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
}

TEST_F(DropDownEditTest, ThePopupsLookFollowsTheEditorsButtons) {
  using enum TkvEditButtonStyle;
  struct Case {
    TkvEditButtonStyle style;
    TkvLookAndFeelKind kind;
  } cases[] = {{bts3D, lfStandard},         {btsFlat, lfFlat},          {btsSimple, lfFlat},
               {btsHotFlat, lfFlat},         {btsUltraFlat, lfUltraFlat}, {btsOffice11, lfOffice11}};
  for (const Case& c : cases) {
    Edit->ActiveEditStyle()->SetButtonStyle(c.style);
    Pump();
    Edit->RefreshIfPossible();
    EXPECT_EQ(Edit->PopupLookAndFeel()->Kind(), c.kind) << int(c.style);
  }
  Open(Edit);
  EXPECT_EQ(Edit->PopupWindow()->EditViewInfo()->LookAndFeelKind, lfOffice11) << "the popup paints in it";
}

TEST_F(DropDownEditTest, TheWheelOverAnOpenPopupGoesToItsListAndLeavesTheValue) {
  const LPARAM at = PointToLParam(Edit->ClientToScreen(TPoint(5, 5)));
  const WPARAM down = MAKEWPARAM(0, Word(Smallint(-WHEEL_DELTA)));
  Open(Edit);
  EXPECT_EQ(Edit->Perform(WM_MOUSEWHEEL, down, at), 1) << "taken by the list";
  EXPECT_EQ(Text(), "");
  Key(VK_ESCAPE);
  Edit->Perform(WM_MOUSEWHEEL, down, at);
  EXPECT_EQ(Text(), "Anna") << "closed, the wheel steps through the items";
}

// A fixed-list kind, as a combo box's list style makes it.
class TFixedListProperties : public TListDropDownProperties {
  DECLARE_CLASS(TFixedListProperties, TListDropDownProperties)
 public:
  explicit TFixedListProperties(TPersistent* AOwner) : TListDropDownProperties(AOwner) {}
  Byte GetEditingStyle() override { return kvesFixedList; }
};
IMPLEMENT_CLASS(TFixedListProperties)

TEST_F(DropDownTest, AFixedListShowsItsSelectionBarWhileFocusedAndClosed) {
  ShowForm();
  auto* edit = new TTestDropDownEdit(Form, false, TFixedListProperties::StaticClass());
  edit->SetBounds(20, 20, 120, 21);
  edit->SetParent(Form);
  edit->DropDownProperties()->LookupItems()->Add("Anna");
  Pump();
  auto bar = [&] {
    edit->RefreshIfPossible();
    return static_cast<TkvCustomTextEditViewInfo*>(edit->EditViewInfo())->SelectionBarShown;
  };
  EXPECT_FALSE(bar()) << "unfocused";
  edit->SetFocus();
  Pump();
  EXPECT_TRUE(bar());
  Open(edit);
  EXPECT_FALSE(bar()) << "the popup is open";
  // A paste into a fixed list completes at once.
  Clipboard()->SetAsText("Anna");
  PostMessage(edit->Handle(), KM_SYNCLOOKUPAFTERPASTE, 0, 0);
  Pump();
  EXPECT_TRUE(edit->LookupCompleted());
  EXPECT_FALSE(bar()) << "still open";
  Key(VK_ESCAPE);
  EXPECT_TRUE(bar()) << "closed again: the bar, the completed text notwithstanding";
  delete edit;
}

// A popup that takes the focus into a control it hosts, as a popup edit's does.
class TCapturingProperties : public TListDropDownProperties {
  DECLARE_CLASS(TCapturingProperties, TListDropDownProperties)
 public:
  explicit TCapturingProperties(TPersistent* AOwner) : TListDropDownProperties(AOwner) {}
  bool PopupWindowCapturesFocus() override { return true; }
};
IMPLEMENT_CLASS(TCapturingProperties)

class THostingEdit : public TTestDropDownEdit {
 public:
  explicit THostingEdit(TComponent* AOwner, bool AIsInplace = false)
      : TTestDropDownEdit(AOwner, AIsInplace, TCapturingProperties::StaticClass()) {
    Hosted = new TEdit(PopupWindow());
    Hosted->SetParent(PopupWindow());
    PopupWindow()->SetModalMode(false);
  }
  TEdit* Hosted;
  TWinControl* GetPopupFocusedControl() override { return Hosted; }
  void PopupContentBoundsChanged(const TRect& R) override {
    Hosted->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  }
};

TEST_F(DropDownTest, ACharacterTypedIntoAFocusCapturingDropDownReachesItsHostedControl) {
  ShowForm();
  auto* edit = new THostingEdit(Form);
  edit->SetBounds(20, 20, 120, 21);
  edit->SetParent(Form);
  edit->SetFocus();
  Pump();
  Key('X', "x");
  ASSERT_TRUE(IsOpen(edit));
  EXPECT_EQ(GetFocus(), edit->Hosted->Handle()) << "the popup took the focus";
  EXPECT_EQ(edit->Hosted->Text(), "x") << "the opening character went on into the popup";
  EXPECT_EQ(edit->Text(), "") << "and not into the editor";
  Key('Y', "y");
  EXPECT_EQ(edit->Hosted->Text(), "xy") << "typing goes on there";
  edit->CloseDropDown(pcrCancel);
  delete edit;
}

TEST_F(DropDownTest, AnInPlacePopupOpenedByItsActivationCharacterReceivesIt) {
  ShowForm();
  auto* edit = new THostingEdit(Form, true);
  edit->SetParent(Form);
  edit->SetBounds(20, 20, 120, 21);
  edit->DropDownProperties()->SetImmediatePopup(true);
  TkvCustomEditData* data = nullptr;
  edit->ActivateByKey('q', data);
  Pump();
  ASSERT_TRUE(IsOpen(edit));
  EXPECT_EQ(edit->Hosted->Text(), "q");
  EXPECT_EQ(edit->Text(), "");
  edit->Deactivate();
  delete edit;
  delete data;
}

TEST(DropDownEditProperties, SizesAreClampedAndTheGlyphSetsTheButtonsKind) {
  TkvCustomDropDownEditProperties p(nullptr);
  ASSERT_EQ(p.Buttons()->Count(), 1);
  EXPECT_EQ(p.Buttons()->GetItem(0)->Kind(), TkvEditButtonKind::bkDown) << "one drop-down button";
  p.SetPopupMinWidth(100);
  p.SetPopupWidth(50);
  EXPECT_EQ(p.PopupWidth(), 100);
  p.SetPopupWidth(-5);
  EXPECT_EQ(p.PopupWidth(), 0) << "0 or less: the owner's width";
  p.SetPopupMinHeight(-3);
  EXPECT_EQ(p.PopupMinHeight(), 0);
  p.SetPopupHeight(40);
  p.SetPopupMinHeight(60);
  EXPECT_EQ(p.PopupHeight(), 60) << "a new minimum re-applies the height";
  p.SetPopupAlignment(taRightJustify);
  EXPECT_EQ(p.PopupHorzAlignment(), 2);
  p.SetPopupAlignment(taCenter);
  EXPECT_EQ(p.PopupAlignment(), taCenter);
  TBitmap glyph(8, 8);
  p.SetButtonGlyph(&glyph);
  EXPECT_EQ(p.Buttons()->GetItem(0)->Kind(), TkvEditButtonKind::bkGlyph);
  p.SetButtonGlyph(nullptr);
  EXPECT_EQ(p.Buttons()->GetItem(0)->Kind(), TkvEditButtonKind::bkDown);
  p.SetPopupSizeable(true);
  p.SetPostPopupValueOnTab(true);
  TkvCustomDropDownEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_TRUE(copy.PopupSizeable());
  EXPECT_TRUE(copy.PostPopupValueOnTab());
  EXPECT_EQ(copy.PopupHeight(), 60);
  EXPECT_EQ(copy.PopupMinHeight(), 60);
  EXPECT_EQ(copy.PopupHorzAlignment(), 1);
}

TEST(DropDownEditFilterHelper, KeepsTheDropDownButtonAndOffersTheMaskOperators) {
  EXPECT_TRUE(TkvFilterDropDownEditHelper::StaticClass()->KeepsEditButtons());
  EXPECT_FALSE(TkvFilterMaskEditHelper::StaticClass()->KeepsEditButtons());
  TkvCustomDropDownEditProperties p(nullptr);
  BuilderOperatorSet mine, mask;
  TkvFilterDropDownEditHelper::StaticClass()->GetOperatorSet(&p, nullptr, mine, true);
  TkvFilterMaskEditHelper::StaticClass()->GetOperatorSet(&p, nullptr, mask, true);
  EXPECT_EQ(mine, mask);
}

// ---------------------------------------------------------------------------
// Immediate post and the size memory
// ---------------------------------------------------------------------------

// A kind whose popup writes the value itself while it is open.
class TPopupSetProperties : public TListDropDownProperties {
  DECLARE_CLASS(TPopupSetProperties, TListDropDownProperties)
 public:
  explicit TPopupSetProperties(TPersistent* AOwner) : TListDropDownProperties(AOwner) {}
  bool IsEditValueSetByPopup() override { return true; }
};
IMPLEMENT_CLASS(TPopupSetProperties)

class InplaceDropDownTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    ShowForm();
  }
  void TearDown() override {
    delete Edit;
    for (TkvCustomEditData* d : Data) delete d;
    DropDownTest::TearDown();
  }
  void Make(TkvCustomEditPropertiesClass AClass = TListDropDownProperties::StaticClass()) {
    Edit = new TTestDropDownEdit(Form, true, AClass);
    Edit->SetParent(Form);
    Edit->SetBounds(20, 20, 120, 21);
    Edit->DropDownProperties()->LookupItems()->Add("Anna");
    Edit->DropDownProperties()->LookupItems()->Add("Berta");
    Log(Edit);
    Edit->SetOnPostEditValue(TNotifyEvent::Function([this](TObject*) { Events.push_back("Post"); }, this));
  }
  void Activate(int AHost) {
    Edit->Activate(Data[AHost]);
    Pump();
  }
  TTestDropDownEdit* Edit = nullptr;
  TkvCustomEditData* Data[2] = {nullptr, nullptr};
};

TEST_F(InplaceDropDownTest, ImmediatePopupOpensAtActivationAndArrowsStayWithTheOpenPopup) {
  Make();
  Edit->DropDownProperties()->SetImmediatePopup(true);
  Activate(0);
  EXPECT_TRUE(IsOpen(Edit));
  // Held Ctrl or Alt, or a code below the characters: the host leaves the key alone.
  EXPECT_TRUE(Edit->IsClickKey(VK_LEFT, TShiftState{ssCtrl}));
  EXPECT_TRUE(Edit->IsClickKey(VK_HOME, TShiftState{ssAlt}));
  EXPECT_TRUE(Edit->IsClickKey(VK_BACK, TShiftState{}));
  EXPECT_FALSE(Edit->IsClickKey('A', TShiftState{}));
  Edit->Deactivate();
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_FALSE(Edit->IsClickKey(VK_BACK, TShiftState{})) << "closed: the host's keys again";
}

TEST_F(InplaceDropDownTest, TheImmediatePostComesBeforeTheClose) {
  Make();
  Edit->DropDownProperties()->SetImmediatePost(true);
  Activate(0);
  Events.clear();
  Open(Edit);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Post", "Closed 4", "CloseUp"}));
  EXPECT_EQ(Edit->Text(), "Anna");
}

TEST_F(InplaceDropDownTest, APopupThatSetsTheValuePostsAfterTheCloseOnceValidated) {
  Make(TPopupSetProperties::StaticClass());
  Edit->DropDownProperties()->SetImmediatePost(true);
  Activate(0);
  Events.clear();
  Open(Edit);
  // What a calculator or a calendar writes while it is open.
  Edit->SetText("typed");
  Edit->SetModified(true);
  Key(VK_ESCAPE);
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 3", "CloseUp", "Post"}));
  Events.clear();
  Edit->DropDownProperties()->SetOnValidate(TkvEditValidateEvent::Function(
      [](TObject*, Variant&, String& AText, bool& AError) {
        AError = true;
        AText = "no";
      },
      this));
  Open(Edit);
  Edit->SetText("refused");
  Edit->SetModified(true);
  EXPECT_THROW(Edit->CloseDropDown(pcrCancel), EkvEditValidationError);
  EXPECT_FALSE(IsOpen(Edit)) << "the popup is closed when validation fails";
  EXPECT_EQ(Events, (std::vector<String>{"InitPopup", "Popup", "Closed 3", "CloseUp"})) << "nothing posted";
}

TEST_F(InplaceDropDownTest, ThePopupSizeTheUserGaveIsKeptPerHost) {
  Make();
  TkvCustomDropDownEditProperties* p = Edit->DropDownProperties();
  p->SetPopupAutoSize(false);
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  p->SetPopupWidth(150);
  p->SetPopupHeight(100);
  Lookup(Edit)->RowHeight = 1;  // any height is a whole number of rows
  Activate(0);
  Open(Edit);
  TkvCustomEditPopupWindow* popup = Edit->PopupWindow();
  ASSERT_EQ(TSize(popup->Width(), popup->Height()), TSize(150, 100));
  EXPECT_EQ(popup->EditViewInfo()->SizeGripCorner, pgcBottomRight);
  const TRect grip = popup->EditViewInfo()->SizeGripRect;
  const TPoint from = popup->ClientToScreen(TPoint((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2));
  InputMouseMove(from);
  InputMouseButton(from, TInputButton::Left, true);
  Pump();
  ASSERT_TRUE(PopupSizingState().Sizing);
  const TPoint to(from.X + 30, from.Y + 20);
  InputMouseMove(to);
  Pump();
  const TRect tracking = PopupSizingState().TrackingRect;
  EXPECT_EQ(tracking, TRect(popup->Left(), popup->Top(), popup->Left() + 180, popup->Top() + 120));
  // The dotted frame inverts every other pixel of the screen's layer; the
  // single frame's tracking rectangle is two rings, the shadow band left out.
  auto inverted = [](int x, int y) {
    HDC screen = GetDC(GetDesktopWindow());
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(GetDesktopWindow(), screen);
    return c == RGB(255, 255, 255);
  };
  auto ringDots = [&](int inset) {
    return int(inverted(tracking.Left + inset, tracking.Top + inset)) +
           int(inverted(tracking.Left + inset + 1, tracking.Top + inset));
  };
  EXPECT_EQ(ringDots(0), 1) << "the outer ring is drawn";
  EXPECT_EQ(ringDots(1), 1) << "the inner ring is drawn";
  EXPECT_EQ(ringDots(2), 0) << "two rings only";
  InputMouseButton(to, TInputButton::Left, false);
  Pump();
  EXPECT_FALSE(PopupSizingState().Sizing);
  EXPECT_TRUE(PopupSizingState().TrackingRect.IsEmpty());
  EXPECT_EQ(ringDots(0) + ringDots(1), 0) << "erased by drawing it again";
  EXPECT_EQ(TSize(popup->Width(), popup->Height()), TSize(180, 120));
  EXPECT_TRUE(Edit->PopupUserSized());
  Key(VK_ESCAPE);
  auto* first = static_cast<TkvCustomDropDownEditData*>(Data[0]);
  EXPECT_TRUE(first->HasStoredSize);
  EXPECT_EQ(first->StoredPopupWidth, 180);
  EXPECT_EQ(first->StoredPopupHeight, 120);
  EXPECT_EQ(p->PopupWidth(), 150) << "in place the properties keep their size";
  Edit->Deactivate();

  Activate(1);
  Open(Edit);
  EXPECT_EQ(TSize(popup->Width(), popup->Height()), TSize(150, 100)) << "another host starts from the properties";
  Key(VK_ESCAPE);
  Edit->Deactivate();
  Activate(0);
  Open(Edit);
  EXPECT_EQ(TSize(popup->Width(), popup->Height()), TSize(180, 120)) << "the first host's size comes back";
  Key(VK_ESCAPE);
  Edit->Deactivate();
}

}  // namespace
