// Edit styles and controllers, view data and draw layout, the editor's key
// routing to its host, validation and undo, and the popup frame.
#include "classic/editors/qzCntner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classic/editors/qzEditor.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"

namespace {

// An editor that counts its repaints by style.
class TCountingEdit : public TqzInplaceEdit {
 public:
  explicit TCountingEdit(TComponent* AOwner) : TqzInplaceEdit(AOwner) {}
  int StyleChanges = 0;
  void StyleChanged() override {
    ++StyleChanges;
    TqzInplaceEdit::StyleChanged();
  }
};

// A host that records what its editor hands it.
class THost : public TCustomqzContainer {
 public:
  explicit THost(TComponent* AOwner) : TCustomqzContainer(AOwner) {}
  std::vector<std::string> Log;
  bool Modify = true;
  bool ValidChars = true;
  bool CanEditModify() override { return Modify; }
  bool IsEditValidChar(WideChar) override { return ValidChars; }
  void EditorKeyDown(Word& Key, TShiftState Shift) override {
    Log.push_back("EditorKeyDown " + std::to_string(Key));
    TCustomqzContainer::EditorKeyDown(Key, Shift);
  }
  std::vector<int> Scrolls;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    Log.push_back("KeyDown " + std::to_string(Key));
    TCustomqzContainer::KeyDown(Key, Shift);
  }
  void KeyPress(WideChar& Key) override {
    Log.push_back("KeyPress " + std::to_string(Key));
    TCustomqzContainer::KeyPress(Key);
  }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL) Scrolls.push_back(static_cast<int>(Message.WParam));
    TCustomqzContainer::WndProc(Message);
  }
};

class TLoadableController : public TqzEditStyleController {
 public:
  using TqzEditStyleController::TqzEditStyleController;
  using TComponent::SetComponentState;
};

class QzStyles : public testing::Test {
 protected:
  void SetUp() override { DefaultEditStyleController()->RestoreDefaults(); }
  void TearDown() override { DefaultEditStyleController()->RestoreDefaults(); }
};

}  // namespace

TEST_F(QzStyles, ValueResolutionOwnControllerDefaultConstant) {
  TCountingEdit edit(nullptr);
  TqzEditStyle* s = edit.Style();
  EXPECT_EQ(s->BorderStyle(), xbs3D);
  EXPECT_EQ(s->ButtonStyle(), btsDefault);
  EXPECT_EQ(s->ButtonTransparence(), ebtNone);
  EXPECT_EQ(s->Edges(), qzAllEdges);
  EXPECT_FALSE(s->HotTrack());
  EXPECT_FALSE(s->Shadow());
  EXPECT_EQ(s->BorderColor(), clWindowFrame);

  const int before = edit.StyleChanges;
  DefaultEditStyleController()->SetBorderStyle(xbsFlat);
  EXPECT_EQ(s->BorderStyle(), xbsFlat) << "the default controller";
  EXPECT_EQ(edit.StyleChanges, before + 1);

  TqzEditStyleController own(nullptr);
  own.SetBorderStyle(xbsSingle);
  edit.SetStyleController(&own);
  EXPECT_EQ(s->BorderStyle(), xbsSingle) << "the editor's own controller";
  const int withOwn = edit.StyleChanges;
  DefaultEditStyleController()->SetShadow(true);
  EXPECT_EQ(edit.StyleChanges, withOwn) << "an editor with its own controller ignores the default one";
  EXPECT_FALSE(s->Shadow());

  s->SetBorderStyle(xbsThick);
  EXPECT_EQ(s->BorderStyle(), xbsThick) << "the style's own value";
  s->RestoreDefaults();
  EXPECT_TRUE(s->AssignedValues().Empty());
  EXPECT_EQ(s->BorderStyle(), xbsSingle);

  // Setting the value it already reports still marks it assigned.
  s->SetBorderStyle(xbsSingle);
  EXPECT_TRUE(s->IsAssigned(svBorderStyle));
  own.SetBorderStyle(xbsFlat);
  EXPECT_EQ(s->BorderStyle(), xbsSingle);

  edit.SetStyleController(nullptr);
  EXPECT_EQ(own.EditorCount(), 0);
}

TEST_F(QzStyles, UpdateBracketRepaintsEachEditorOnce) {
  TLoadableController c(nullptr);
  TCountingEdit a(nullptr), b(nullptr);
  a.SetStyleController(&c);
  b.SetStyleController(&c);
  a.StyleChanges = b.StyleChanges = 0;
  int events = 0;
  c.SetOnStyleChanged(TqzStyleChangedEvent::Function([&](TObject*, TObject*) { ++events; }, &events));
  c.BeginUpdate();
  c.SetBorderStyle(xbsSingle);
  c.SetHotTrack(true);
  c.SetShadow(true);
  EXPECT_EQ(a.StyleChanges, 0);
  c.EndUpdate();
  EXPECT_EQ(a.StyleChanges, 1);
  EXPECT_EQ(b.StyleChanges, 1);
  EXPECT_EQ(events, 2);

  // A controller being loaded holds its broadcast until Loaded.
  c.SetComponentState(c.ComponentState() + TComponentState{csLoading});
  c.SetEdges({});
  EXPECT_EQ(a.StyleChanges, 1);
  c.SetComponentState(c.ComponentState() - TComponentState{csLoading});
  c.Changed();
  EXPECT_EQ(a.StyleChanges, 2);
}

TEST_F(QzStyles, ControllerFreedFirstLeavesTheEditorsWithout) {
  TCountingEdit edit(nullptr);
  auto* c = new TqzEditStyleController(nullptr);
  edit.SetStyleController(c);
  delete c;
  EXPECT_EQ(edit.StyleController(), nullptr);
  EXPECT_EQ(edit.Style()->BorderStyle(), xbs3D);
}

TEST_F(QzStyles, AssignCopiesEffectiveValues) {
  TCountingEdit a(nullptr), b(nullptr);
  a.Style()->SetShadow(true);
  b.Style()->Assign(a.Style());
  EXPECT_EQ(b.Style()->AssignedValues().Bits(), 0x7F);
  EXPECT_TRUE(b.Style()->Shadow());
  EXPECT_EQ(b.Style()->BorderStyle(), xbs3D);
}

// ---------------------------------------------------------------------------
// View data and layout
// ---------------------------------------------------------------------------

TEST_F(QzStyles, CreateViewDataHotTrackAndButtons) {
  struct Case {
    TqzEditBorderStyle border;
    bool hotTrack, selected;
    TqzEditButtonTransparence transparence;
    TqzEditBorderStyle drawn;
    TqzEditButtonViewStyle buttons;
    bool transparent;
  } cases[] = {
      {xbsNone, false, false, ebtNone, xbsNone, btsSimple, false},
      {xbsNone, true, true, ebtNone, xbsFlat, btsFlat, false},
      {xbsSingle, false, true, ebtNone, xbsSingle, btsHotFlat, false},
      {xbsSingle, true, true, ebtNone, xbsThick, bts3D, false},
      {xbsSingle, true, false, ebtNone, xbsSingle, btsHotFlat, false},
      {xbsFlat, true, true, ebtAlways, xbs3D, bts3D, true},
      {xbsThick, true, true, ebtNone, xbsThick, bts3D, false},
      {xbs3D, true, true, ebtInactive, xbs3D, bts3D, false},
      {xbs3D, false, false, ebtInactive, xbs3D, bts3D, true},
      {xbs3D, false, false, ebtHideInactive, xbs3D, bts3D, false},
  };
  for (const auto& c : cases) {
    TqzInplaceEdit edit(nullptr);
    edit.Style()->SetBorderStyle(c.border);
    edit.Style()->SetHotTrack(c.hotTrack);
    edit.Style()->SetButtonTransparence(c.transparence);
    edit.SetSelected(c.selected);
    edit.SetBounds(5, 5, 80, 20);
    std::unique_ptr<TqzEditViewData> d(edit.CreateViewData(false));
    EXPECT_EQ(d->BorderStyle, c.drawn) << c.border << c.hotTrack << c.selected;
    EXPECT_EQ(d->ButtonStyle, c.buttons) << c.border << c.hotTrack << c.selected;
    EXPECT_EQ(d->ButtonsTransparent, c.transparent) << c.border << c.transparence;
    EXPECT_EQ(d->Bounds, TRect(0, 0, 80, 20));
  }
}

TEST(QzViewInfo, BordersEdgesShadowAndShape) {
  TqzInplaceEditClass cls = TqzInplaceEdit::StaticClass();
  struct Case {
    TqzEditBorderStyle border;
    TqzEditEdges edges;
    bool shadow;
    int borderWidth;
    TRect content, box;
    bool wholeRect;
  } cases[] = {
      {xbs3D, qzAllEdges, false, 2, TRect(10, 20, 110, 38), TRect(8, 18, 112, 40), true},
      {xbsSingle, qzAllEdges, false, 1, TRect(10, 20, 110, 38), TRect(9, 19, 111, 39), false},
      {xbsNone, qzAllEdges, false, 0, TRect(10, 20, 110, 38), TRect(10, 20, 110, 38), false},
      {xbsFlat, qzAllEdges, true, 2, TRect(10, 20, 108, 36), TRect(8, 18, 110, 38), false},
      {xbs3D, TqzEditEdges{edgLeft, edgRight}, false, 2, TRect(10, 20, 110, 38), TRect(8, 20, 112, 38), false},
  };
  for (const auto& c : cases) {
    TqzEditViewData d;
    d.Bounds = TRect(8, 18, 112, 40);
    d.BorderStyle = c.border;
    d.Edges = c.edges;
    d.Shadow = c.shadow;
    TqzEditDrawInfo info;
    cls->CalcViewInfo(&d, false, info);
    EXPECT_EQ(info.BorderWidth, c.borderWidth) << c.border;
    EXPECT_EQ(info.ContentRect, c.content) << c.border;
    EXPECT_EQ(info.BoxRect, c.box) << c.border;
    EXPECT_EQ(info.ShadowSize, c.shadow ? 2 : 0);
    if (c.shadow) {
      EXPECT_EQ(info.ShadowRect, TRect(10, 20, 112, 40));
    }
    HRGN rgn = cls->CreateVisibleRegion(info);
    EXPECT_EQ(rgn == nullptr, c.wholeRect) << c.border;
    if (rgn) {
      TRect box;
      GetRgnBox(rgn, &box);
      EXPECT_EQ(box, c.shadow ? TRect(8, 18, 112, 40) : c.box);
      DeleteObject(rgn);
    }
  }
}

TEST(QzViewInfo, DrawBorderOperations) {
  TqzInplaceEditClass cls = TqzInplaceEdit::StaticClass();
  constexpr TFakeTextMetrics fake{8, 13, 3, 3, 0};
  struct Case {
    TqzEditBorderStyle border;
    TqzEditEdges edges;
    std::vector<String> ops;
  } cases[] = {
      {xbsNone, qzAllEdges, {}},
      {xbsSingle, qzAllEdges, {"FrameRect"}},
      {xbsThick, qzAllEdges, {"FrameRect", "FrameRect"}},
      {xbsThick, TqzEditEdges{edgLeft, edgBottom}, {"FillRect", "FillRect"}},
      {xbsFlat, qzAllEdges, {"DrawEdge", "DrawEdge"}},
      {xbs3D, qzAllEdges, {"DrawEdge"}},
  };
  for (const auto& c : cases) {
    TqzEditViewData d;
    d.Bounds = TRect(0, 0, 100, 20);
    d.BorderStyle = c.border;
    d.Edges = c.edges;
    TqzEditDrawInfo info;
    cls->CalcViewInfo(&d, false, info);
    HDC dc = CreateRecordingDC(100, 20, &fake);
    cls->DrawBorder(dc, info, &d);
    std::vector<String> ops;
    for (const auto& r : GetDCRecords(dc))
      if (r.Op == "FrameRect" || r.Op == "FillRect" || r.Op == "DrawEdge") ops.push_back(r.Op);
    EXPECT_EQ(ops, c.ops) << c.border;
    if (c.border == xbsThick && c.edges != qzAllEdges) {
      // The left strip reaches BorderWidth above the box where the top edge is missing.
      EXPECT_EQ(GetDCRecords(dc)[0].Rect.Top, info.BoxRect.Top - 2);
    }
    DeleteDC(dc);
  }
}

TEST(QzViewInfo, DrawSubtractsThePaintedShapeFromTheClip) {
  TqzInplaceEditClass cls = TqzInplaceEdit::StaticClass();
  constexpr TFakeTextMetrics fake{8, 13, 3, 3, 0};
  TqzEditViewData d;
  d.Bounds = TRect(8, 18, 112, 40);
  d.Brush = GetSysColorBrush(COLOR_WINDOW);
  HDC dc = CreateRecordingDC(200, 100, &fake);
  HRGN clip = CreateRectRgn(0, 0, 200, 100);
  cls->Draw(dc, d.Bounds, clip, &d);
  EXPECT_FALSE(PtInRegion(clip, 50, 30));
  EXPECT_TRUE(PtInRegion(clip, 150, 30));
  bool filled = false;
  for (const auto& r : GetDCRecords(dc))
    if (r.Op == "FillRect" && r.Rect == TRect(10, 20, 110, 38)) filled = true;
  EXPECT_TRUE(filled) << "the content is filled with the view data's brush";
  DeleteObject(clip);
  DeleteDC(dc);
}

// ---------------------------------------------------------------------------
// Hosted editor: placement, keys, validation
// ---------------------------------------------------------------------------

namespace {

class QzHosted : public testing::Test {
 protected:
  void SetUp() override {
    BeepSink().Clear();
    Form = new TForm(Application);
    Form->SetBounds(100, 100, 400, 300);
    Host = new THost(Form);
    Host->SetBounds(0, 0, 300, 200);
    Host->SetParent(Form);
    Edit = new TqzInplaceTextEdit(Host);
    Edit->SetParent(Host);
    Edit->SetTextControl(std::make_unique<TTextModel>(false));
  }
  void TearDown() override { delete Form; }
  void Key(Word vk, TShiftState shift = {}) {
    LPARAM data = 0;
    if (shift.Contains(ssAlt)) data |= 0x20000000;
    (void)shift;
    Edit->Perform(WM_KEYDOWN, vk, data);
  }
  void Char(WideChar c) { Edit->Perform(WM_CHAR, c, 0); }
  TForm* Form = nullptr;
  THost* Host = nullptr;
  TqzInplaceTextEdit* Edit = nullptr;
};

}  // namespace

TEST_F(QzHosted, ShowAtCoversTheCellWithTheContent) {
  Form->Show();
  Edit->ShowAt(TRect(10, 20, 110, 38));
  EXPECT_EQ(Edit->BoundsRect(), TRect(8, 18, 112, 40));
  EXPECT_TRUE(Edit->IsVisibleNow());
  TqzEditDrawInfo info;
  std::unique_ptr<TqzEditViewData> d(Edit->CreateViewData(false));
  Edit->ClassType()->CalcViewInfo(d.get(), Edit->IsAutoHeight(), info);
  EXPECT_EQ(info.ContentRect, TRect(2, 2, 102, 20));
  EXPECT_FALSE(Edit->IsAutoHeight()) << "a hosted editor does not size itself";
  Edit->HideEditor();
  EXPECT_FALSE(Edit->IsVisibleNow());
  EXPECT_EQ(Edit->Container(), Host);
}

TEST_F(QzHosted, KeyRoutingOrder) {
  struct Case {
    Word key;
    std::vector<std::string> log;
  } cases[] = {
      {VK_UP, {"KeyDown 38"}},
      {VK_RETURN, {"KeyDown 13"}},
      {VK_NEXT, {"KeyDown 34"}},
      {VK_INSERT, {"KeyDown 45"}},
      {VK_LEFT, {"EditorKeyDown 37"}},
      {VK_DELETE, {"EditorKeyDown 46"}},
      {VK_F2, {"EditorKeyDown 113"}},
  };
  for (const auto& c : cases) {
    Host->Log.clear();
    Key(c.key);
    EXPECT_EQ(Host->Log, c.log) << c.key;
  }
  // Delete is not even offered to the host when it refuses changes.
  Host->Modify = false;
  Host->Log.clear();
  Key(VK_DELETE);
  EXPECT_TRUE(Host->Log.empty());
}

TEST_F(QzHosted, EscapeRestoresTheActivationValueAndReachesTheHost) {
  Edit->SetEditValue(Variant(String("old")));
  Edit->Perform(CM_ENTER);
  EXPECT_TRUE(Edit->Active());
  Edit->SetSelRange(0, -1);
  Char('n');
  Char('e');
  Char('w');
  EXPECT_EQ(Edit->Text(), "new");
  EXPECT_TRUE(Edit->GetModified());
  Host->Log.clear();
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "old");
  EXPECT_FALSE(Edit->GetModified());
  EXPECT_EQ(Host->Log, (std::vector<std::string>{"KeyDown 27"}));
}

TEST_F(QzHosted, RefusedValidationKeepsTheKeyFromTheHost) {
  int validations = 0;
  Edit->SetOnValidate(TqzEditValidateEvent::Function(
      [&](TObject*, String& error, bool& accept) {
        ++validations;
        error = "nope";
        accept = false;
      },
      &validations));
  Key(VK_UP);
  EXPECT_EQ(validations, 0) << "an unmodified editor is not validated";
  Host->Log.clear();
  Char('x');
  ASSERT_TRUE(Edit->GetModified());
  Host->Log.clear();
  try {
    Key(VK_DOWN);
    ADD_FAILURE() << "no exception";
  } catch (const EqzEditInvalidInput& e) {
    EXPECT_STREQ(e.what(), "nope");
  }
  EXPECT_EQ(validations, 1);
  EXPECT_TRUE(Host->Log.empty());
  EXPECT_EQ(BeepSink().Beeps(), (std::vector<UINT>{0}));
  EXPECT_TRUE(Edit->GetModified());
}

TEST_F(QzHosted, CharactersRefusedByTheHostBeepAndAreDropped) {
  Host->ValidChars = false;
  Char('a');
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(BeepSink().Beeps(), (std::vector<UINT>{0}));
  EXPECT_EQ(Host->Log, (std::vector<std::string>{"KeyPress 97"}));
  Host->ValidChars = true;
  Host->Modify = false;
  Char('b');
  EXPECT_EQ(Edit->Text(), "") << "a host that refuses changes drops typed text silently";
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);
  Host->Modify = true;
  Char('\t');
  EXPECT_EQ(Edit->Text(), "") << "a hosted editor drops Tab";
}

TEST_F(QzHosted, ReadOnlyEditorKeepsTextButIsMarkedModified) {
  Edit->SetEditValue(Variant(String("keep")));
  Edit->SetReadOnlyExplicit(true);
  Edit->SetEditText("changed");
  EXPECT_EQ(Edit->Text(), "keep");
  EXPECT_TRUE(Edit->GetModified());
  EXPECT_TRUE(Edit->StoredValues().Contains(qzsvReadOnly));
  Edit->RestoreDefaults();
  EXPECT_FALSE(Edit->GetReadOnly());
  EXPECT_TRUE(Edit->StoredValues().Empty());
}

TEST_F(QzHosted, DialogCodesAndWheel) {
  const LRESULT code = Edit->Perform(WM_GETDLGCODE);
  EXPECT_TRUE(code & DLGC_WANTCHARS);
  EXPECT_TRUE(code & DLGC_WANTALLKEYS);
  EXPECT_FALSE(code & DLGC_WANTTAB);
  Mouse->SetWheelScrollLines(3);
  Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-120)), 0);
  EXPECT_EQ(Host->Scrolls, (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
  Host->Scrolls.clear();
  Host->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(Host->Scrolls, (std::vector<int>{SB_LINEUP, SB_LINEUP, SB_LINEUP}));
}

TEST(QzPopup, Frame3DWithShadowClientArea) {
  TForm form(Application);
  form.SetBounds(50, 50, 300, 300);
  TqzInplacePopupControl popup(&form);
  popup.SetIsPopupControl(true);
  popup.SetPopupBorderStyle(pbFrame3D);
  popup.SetShadow(true);
  popup.SetBounds(0, 0, 100, 80);
  popup.HandleNeeded();
  TNCCalcSizeParams params;
  params.rgrc[0] = TRect(0, 0, 100, 80);
  popup.Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
  EXPECT_EQ(params.rgrc[0], TRect(4, 4, 94, 74));
  EXPECT_EQ(popup.Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
}

namespace {

class TDblHost : public THost {
 public:
  using THost::THost;
  bool Immediate = true;
  int DblClicks = 0;
  bool IsImmediateEditor() override { return Immediate; }

 protected:
  void DblClick() override { ++DblClicks; }
};

// An editor that records the popup-closed notice.
class TPopupOwner : public TqzInplaceTextEdit {
 public:
  using TqzInplaceTextEdit::TqzInplaceTextEdit;
  int Closed = 0;
  int FocusOuts = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_QZPOPUPCLOSED) ++Closed;
    TqzInplaceTextEdit::WndProc(Message);
  }

 protected:
  void DoFocusOut(TMessage& Message) override {
    ++FocusOuts;
    TqzInplaceTextEdit::DoFocusOut(Message);
  }
};

}  // namespace

TEST(QzImmediateEditor, ASecondClickWithinTheDoubleClickTimeIsADoubleClick) {
  TForm form(Application);
  auto* host = new TDblHost(&form);
  host->SetParent(&form);
  auto* edit = new TqzInplaceTextEdit(host);
  edit->SetParent(host);
  edit->SetTextControl(std::make_unique<TTextModel>(false));
  TManualClock clock(45000.0, 1000000);
  SetClock(&clock);
  form.HandleNeeded();
  PostMessage(form.Handle(), WM_NULL);
  Application->ProcessMessages();
  ASSERT_NE(GetMessageTime(), 0u);
  edit->SetClickTime(GetMessageTime() - 10);
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(host->DblClicks, 1);
  EXPECT_EQ(edit->ClickTime(), 0u);
  edit->Perform(WM_LBUTTONUP, 0, 0);
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(host->DblClicks, 1) << "the next click counts anew";
  SetClock(nullptr);
}

TEST(QzHintWindow, PlacedOnTheScreenAndWrappedAtItsWidth) {
  TForm form(Application);
  TqzContainerHintWindow hint(&form);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  hint.ActivateHint(TPoint(-20, -5), 0, false, form.Font(), "Hint");
  EXPECT_EQ(hint.Left(), 0);
  EXPECT_EQ(hint.Top(), 0);
  EXPECT_TRUE(hint.Visible());
  const int oneLine = hint.Height();
  hint.ActivateHint(TPoint(sw - 3, sh - 3), 0, false, form.Font(), "Hint");
  EXPECT_EQ(hint.Left() + hint.Width(), sw);
  EXPECT_EQ(hint.Top() + hint.Height(), sh);
  String longText;
  for (int i = 0; i < 400; ++i) longText += "word ";
  hint.ActivateHint(TPoint(0, 0), 0, false, form.Font(), longText);
  EXPECT_LE(hint.Width(), sw + 6);
  EXPECT_GT(hint.Height(), oneLine) << "wrapped at the screen width";
  EXPECT_EQ(hint.Perform(WM_NCHITTEST), HTTRANSPARENT);
  hint.ActivateHint(TPoint(0, 0), 100, false, form.Font(), "a few words that need more than one line");
  EXPECT_LE(hint.Width(), 106);
}

TEST(QzPopup, ClosingTellsTheOwnerAndFocusLossCloses) {
  TForm form(Application);
  form.SetBounds(50, 50, 300, 300);
  auto* owner = new TPopupOwner(&form);
  owner->SetParent(&form);
  owner->SetBounds(10, 10, 100, 21);
  form.Show();
  Application->ProcessMessages();
  auto* popup = new TqzInplacePopupControl(&form);
  popup->SetOwnerControl(owner);
  popup->SetIsPopupControl(true);
  popup->SetBounds(10, 40, 100, 80);
  popup->ShowPopup();
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  popup->ClosePopup();
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
  // The owner takes the focus back, and the popup losing it closes (and posts) once more.
  EXPECT_GE(owner->Closed, 1);
  const int closed = owner->Closed;

  popup->ShowPopup();
  const int before = owner->FocusOuts;
  popup->Perform(WM_KILLFOCUS, 0, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(popup->Handle())) << "losing the focus closes the popup";
  EXPECT_GT(owner->FocusOuts, before) << "the owner editor gets its focus-out handling";
  EXPECT_GT(owner->Closed, closed);
}

TEST(QzLiveHostedEditor, TakesKeysOverTheCellAndHandsNavigationToTheHost) {
  BeepSink().Clear();
  TForm form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* host = new THost(&form);
  host->SetBounds(0, 0, 300, 200);
  host->SetParent(&form);
  host->SetTabStop(true);
  auto* edit = new TqzInplaceTextEdit(host);
  edit->SetParent(host);
  edit->SetEditValue(Variant(String("ab")));
  form.Show();
  Application->ProcessMessages();
  edit->ShowAt(TRect(10, 20, 110, 38));
  Application->ProcessMessages();
  ASSERT_TRUE(edit->HandleAllocated());
  EXPECT_EQ(GetFocus(), edit->Handle());
  EXPECT_EQ(form.ActiveControl(), host) << "the form keeps the host as its active control";
  EXPECT_EQ(edit->GetSelLength(), 2) << "showing selects the text";
  auto key = [](Word vk, const char* text) {
    InputKey(vk, true, text ? String(text) : String());
    Application->ProcessMessages();
    InputKey(vk, false);
    Application->ProcessMessages();
  };
  key('X', "x");
  key('Y', "y");
  EXPECT_EQ(edit->Text(), "xy");
  EXPECT_TRUE(edit->GetModified());
  host->Log.clear();
  key(VK_DOWN, nullptr);
  EXPECT_NE(std::find(host->Log.begin(), host->Log.end(), "KeyDown 40"), host->Log.end());
  edit->HideEditor();
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(edit->Handle()));
}

TEST(QzViewInfo, CursorAndEditHeightByClass) {
  TqzEditViewData d;
  TqzInplaceEditClass base = TqzInplaceEdit::StaticClass();
  EXPECT_EQ(base->GetCursorForViewData(TPoint(), &d), crArrow);
  d.IsTextEditor = true;
  EXPECT_EQ(base->GetCursorForViewData(TPoint(), &d), crDefault);
  d.Cursor = crHandPoint;
  EXPECT_EQ(base->GetCursorForViewData(TPoint(), &d), crHandPoint);

  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  d.FontHandle = font.Handle();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.Handle());
  TTextMetric tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(base->CalcEditHeight(&d), tm.tmHeight + 3) << "hosted editor classes";
  EXPECT_TRUE(base->IsInplace());
  EXPECT_EQ(base->GetEditStyleClass(), TqzEditStyle::StaticClass());
  EXPECT_EQ(TqzInplaceMaskEdit::StaticClass()->GetViewDataClass(), TqzTextEditViewData::StaticClass());
  std::unique_ptr<TqzEditViewData> v(TqzInplaceMaskEdit::StaticClass()->NewViewData());
  EXPECT_NE(dynamic_cast<TqzTextEditViewData*>(v.get()), nullptr);
  // A column holds the editor class and creates the editor through it.
  std::unique_ptr<TComponent> made(TqzInplaceMaskEdit::StaticClass()->Create(nullptr));
  EXPECT_NE(dynamic_cast<TqzInplaceMaskEdit*>(made.get()), nullptr);
}

TEST(QzStreaming, StoredValuesAndHeightAreWrittenOnlyWhenNeeded) {
  auto written = [](TqzInplaceEdit& e) {
    TMemoryStream stream;
    {
      TWriter w(&stream);
      w.WriteProperties(&e);
    }
    return stream.Size();
  };
  TForm form(Application);
  auto* host = new THost(&form);
  TqzInplaceEdit hosted(host);
  hosted.SetHeight(30);
  const Int64 empty = [&] {
    TqzInplaceEdit standalone(nullptr);
    standalone.SetAutoSize(true);
    return written(standalone);
  }();
  EXPECT_GT(written(hosted), empty) << "a hosted editor does not size itself: its height is stored";

  TqzInplaceEdit source(host);
  source.SetAlignmentExplicit(taRightJustify);
  source.SetReadOnlyExplicit(true);
  source.SetHeight(44);
  TMemoryStream stream;
  {
    TWriter w(&stream);
    w.WriteProperties(&source);
  }
  stream.SetPosition(0);
  TqzInplaceEdit target(host);
  {
    TReader r(&stream);
    r.ReadProperties(&target);
  }
  EXPECT_EQ(target.StoredValues(), (TqzEditStoredValues{qzsvAlignment, qzsvReadOnly}));
  EXPECT_EQ(target.Height(), 44);

  // All 16 streamed bits come back as they were, also those no editor names.
  source.SetStoredValues(TqzEditStoredValues::FromBits(0x8141));
  TMemoryStream again;
  {
    TWriter w(&again);
    w.WriteProperties(&source);
  }
  again.SetPosition(0);
  TqzInplaceEdit copy(host);
  {
    TReader r(&again);
    r.ReadProperties(&copy);
  }
  EXPECT_EQ(copy.StoredValues().Bits(), 0x8141);
  EXPECT_TRUE(copy.StoredValues().Contains(qzsvDisplayFormat));
}

TEST(QzWindowShape, RegionFollowsTheStyle) {
  TForm form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* host = new THost(&form);
  host->SetBounds(0, 0, 300, 200);
  host->SetParent(&form);
  auto* edit = new TqzInplaceTextEdit(host);
  edit->SetParent(host);
  form.Show();
  Application->ProcessMessages();
  edit->ShowAt(TRect(10, 20, 110, 38));
  Application->ProcessMessages();
  TRect box;
  EXPECT_FALSE(GetWindowRgnBox(edit->Handle(), box)) << "3D with all edges covers the whole rectangle";
  edit->Style()->SetBorderStyle(xbsSingle);
  ASSERT_TRUE(GetWindowRgnBox(edit->Handle(), box));
  EXPECT_EQ(box, TRect(1, 1, 103, 21)) << "the outer rectangle inset by 1";
  // The client area is the content: the cell itself.
  EXPECT_EQ(edit->ClientToScreen(TPoint()), host->ClientToScreen(TPoint(10, 20)));
  EXPECT_EQ(edit->ClientWidth(), 100);
  EXPECT_EQ(edit->ClientHeight(), 18);
  edit->Style()->SetShadow(true);
  ASSERT_TRUE(GetWindowRgnBox(edit->Handle(), box));
  EXPECT_EQ(box, TRect(1, 1, 103, 21)) << "the box and its shadow, moved by two";
  EXPECT_EQ(edit->ClientWidth(), 98);
  EXPECT_EQ(edit->ClientHeight(), 16);
}

TEST(QzPopupFrame, InsetsPerBorderAndShadow) {
  struct TCase {
    TqzPopupBorder Border;
    Integer Shadow;
    TRect Client;
  } cases[] = {
      {pbDefault, 0, TRect(0, 0, 100, 80)}, {pbSingle, 0, TRect(1, 1, 99, 79)}, {pbFlat, 0, TRect(2, 2, 98, 78)},
      {pbFrame3D, 0, TRect(4, 4, 96, 76)},  {pbSingle, 3, TRect(1, 1, 96, 76)}, {pbFrame3D, 2, TRect(4, 4, 94, 74)},
  };
  for (const TCase& c : cases) {
    TRect r(0, 0, 100, 80);
    qzAdjustPopupClientRect(r, c.Border, c.Shadow);
    EXPECT_EQ(r, c.Client) << c.Border << " shadow " << c.Shadow;
  }
  EXPECT_EQ(qzPopupFrameInsets(pbFlat, 2), TRect(2, 2, 4, 4));
}

TEST(QzPopupFrame, PaintsFrameAndShadowAndSetsTheRegion) {
  TForm form(Application);
  auto* wnd = new TqzInplacePopupControl(&form);
  wnd->SetIsPopupControl(true);
  wnd->SetDrawNonClient(false);
  wnd->SetPopupBorderStyle(pbSingle);
  wnd->SetShadow(true);
  wnd->SetBounds(0, 0, 60, 50);
  wnd->ShowPopup();
  Application->ProcessMessages();
  HWND h = wnd->Handle();
  qzPaintPopupFrame(h, pbSingle, 2, false);
  HDC dc = GetWindowDC(h);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const COLORREF corner = GetPixel(dc, 0, 0);
  EXPECT_NE(corner, CLR_INVALID);
  EXPECT_NE(corner, shadow) << "the frame, not the shadow, at the top left";
  EXPECT_EQ(GetPixel(dc, 59, 49), shadow);
  EXPECT_EQ(GetPixel(dc, 59, 10), shadow);
  EXPECT_EQ(GetPixel(dc, 10, 49), shadow);
  ReleaseDC(h, dc);

  qzSetPopupRegion(h, 2);
  TRect box;
  ASSERT_TRUE(GetWindowRgnBox(h, box));
  EXPECT_EQ(box, TRect(0, 0, 60, 50));
  qzSetPopupRegion(h, 0);
  EXPECT_FALSE(GetWindowRgnBox(h, box)) << "no shadow, no region";
}
