// The memo: its keys in place and stand-alone, the clipboard of a read-only
// memo, pasted line breaks and the length limit, the grid's display text, the
// draw flags, the size for a visible line count, the container's scroll bars
// over the EDIT's, the EDIT's own resizing, the events of a text set by the
// program, the filter helper and the registration.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editors/more/kvMemo.h"
#include "platform/gui/Clipbrd.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

class MemoTest : public ContainerWindowTest {
 protected:
  void TearDown() override {
    List.reset();
    delete Data;
    ContainerWindowTest::TearDown();
  }
  TkvMemo* Add(int y = 10) {
    auto* m = new TkvMemo(Form);
    m->SetBounds(10, y, 200, 100);
    m->SetParent(Form);
    return m;
  }
  TkvMemo* AddFocused() {
    auto* m = Add();
    ShowForm();
    m->SetFocus();
    Pump();
    return m;
  }
  TkvMemo* ShowInPlace(TkvMemoProperties* AColumn, const String& AValue) {
    auto* m = dynamic_cast<TkvMemo*>(List->GetEdit(AColumn));
    EXPECT_NE(m, nullptr);
    m->SetParent(Form);
    m->SetBounds(20, 150, 150, 60);
    m->LockChangeEvents(true);
    m->SetEditValue(Variant(AValue));
    m->LockChangeEvents(false, false);
    m->Activate(Data);
    Pump();
    return m;
  }
  static TkvCustomInnerMemo* Inner(TkvCustomMemo* m) { return m->InnerMemo(); }

  std::unique_ptr<TkvInplaceEditList> List = std::make_unique<TkvInplaceEditList>();
  TkvCustomEditData* Data = nullptr;
};

TEST_F(MemoTest, KeysInPlaceAndStandAlone) {
  TkvMemoProperties column(nullptr);
  ShowForm();
  enum TKey { kEnter, kCtrlEnter, kTab, kCtrlA };
  struct {
    const char* Name;
    bool InPlace, WantReturns, WantTabs;
    TKey Key;
    bool OnKeyDown;    // the editor's OnKeyDown hears the key
    const char* Text;  // the text afterwards ("ab", caret after "a")
  } cases[] = {
      {"in place Enter with WantReturns", true, true, false, kEnter, false, "a\r\nb"},
      // The host hears it first; unless it takes the key, the EDIT types the break.
      {"in place Ctrl+Enter with WantReturns", true, true, false, kCtrlEnter, true, "a\r\nb"},
      {"in place Enter without WantReturns", true, false, false, kEnter, true, "ab"},
      {"in place Ctrl+Enter without WantReturns", true, false, false, kCtrlEnter, false, "a\r\nb"},
      {"stand-alone Enter", false, true, false, kEnter, true, "a\r\nb"},
      {"stand-alone Tab with WantTabs", false, true, true, kTab, true, "a\tb"},
      {"stand-alone Tab without WantTabs", false, true, false, kTab, false, "ab"},  // dialog navigation
      {"in place Tab with WantTabs", true, true, true, kTab, true, "a\tb"},
      {"in place Tab without WantTabs", true, true, false, kTab, true, "ab"},
      {"stand-alone Ctrl+A", false, true, false, kCtrlA, true, "ab"},
  };
  for (const auto& c : cases) {
    column.SetWantReturns(c.WantReturns);
    column.SetWantTabs(c.WantTabs);
    TkvMemo* m = nullptr;
    if (c.InPlace) {
      m = ShowInPlace(&column, "ab");
    } else {
      m = Add(10);
      m->Properties()->Assign(&column);
      m->SetText("ab");
      m->SetFocus();
      Pump();
    }
    m->SetSelStart(1);
    m->SetSelLength(0);
    // The host takes Tab itself, so an in-place editor keeps the focus.
    m->SetOnUnhandledKeyDown(TKeyEvent::Function(
        [](TObject*, Word& key, TShiftState) {
          if (key == VK_TAB) key = 0;
        },
        this));
    bool heard = false;
    const Word vk = c.Key == kTab ? VK_TAB : c.Key == kCtrlA ? Word('A') : VK_RETURN;
    m->SetOnKeyDown(TKeyEvent::Function([&](TObject*, Word& key, TShiftState) { heard |= key == vk; }, &heard));
    switch (c.Key) {
      case kEnter: Key(VK_RETURN, "\r"); break;
      case kCtrlEnter: KeyWith(VK_CONTROL, VK_RETURN, "\n"); break;
      case kTab: Key(VK_TAB, "\t"); break;
      case kCtrlA: KeyWith(VK_CONTROL, 'A', "\x01"); break;
    }
    EXPECT_EQ(heard, c.OnKeyDown) << c.Name;
    EXPECT_EQ(m->Text(), c.Text) << c.Name;
    if (c.Key == kCtrlA) {
      EXPECT_EQ(m->GetSelStart(), 0) << c.Name;
      EXPECT_EQ(m->GetSelLength(), 2) << c.Name << ": the whole text";
    }
    m->SetOnKeyDown(TKeyEvent());
    m->SetOnUnhandledKeyDown(TKeyEvent());
    if (c.InPlace) {
      m->Deactivate();
      m->SetParent(nullptr);
    } else {
      delete m;
    }
    Pump();
  }
}

TEST_F(MemoTest, CtrlASelectsNothingWithoutLines) {
  auto* m = AddFocused();
  KeyWith(VK_CONTROL, 'A', "\x01");
  EXPECT_EQ(m->GetSelLength(), 0);
}

TEST_F(MemoTest, AReadOnlyMemoCopiesOnCutAndIgnoresPasteAndClear) {
  auto* m = AddFocused();
  m->SetText("Zeile eins");
  m->Properties()->SetReadOnly(true);
  m->SetSelStart(0);
  m->SetSelLength(5);
  Clipboard()->SetAsText("vorher");
  Inner(m)->Perform(WM_CUT);
  EXPECT_EQ(Clipboard()->AsText(), "Zeile");
  EXPECT_EQ(m->Text(), "Zeile eins");
  Clipboard()->SetAsText("neu");
  Inner(m)->Perform(WM_PASTE);
  Inner(m)->Perform(WM_CLEAR);
  EXPECT_EQ(m->Text(), "Zeile eins");
  m->Properties()->SetReadOnly(false);
  m->SetSelStart(0);
  m->SetSelLength(5);
  Inner(m)->Perform(WM_CUT);
  EXPECT_EQ(m->Text(), " eins");
  EXPECT_EQ(Clipboard()->AsText(), "Zeile");
}

TEST_F(MemoTest, PastedLineBreaksKeepCrLfPairsWhole) {
  struct {
    const char* Pasted;
    const char* Inserted;
  } cases[] = {
      {"a\r\n\r\nb", "a\r\n\r\nb"}, {"a\n\rb", "a\r\n\r\nb"}, {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"},           {"\n\r\n", "\r\n\r\n"},    {"ab", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeMemoLineBreaks(c.Pasted), c.Inserted) << c.Pasted;
  auto* m = AddFocused();
  for (const auto& c : cases) {
    m->SetText("[]");
    m->SetSelStart(1);
    Inner(m)->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(c.Pasted));
    EXPECT_EQ(m->Text(), String("[") + c.Inserted + "]") << c.Pasted;
    EXPECT_EQ(VarToStr(m->EditValue()), String("[") + c.Inserted + "]") << "the value follows";
  }
}

TEST_F(MemoTest, MaxLengthLeavesTheRoomTheSelectionMakes) {
  auto* m = AddFocused();
  m->Properties()->SetMaxLength(5);
  struct {
    const char* Text;
    int SelStart, SelLength;
    const char* Pasted;
    const char* After;
  } cases[] = {
      {"abc", 3, 0, "xyz", "abcxy"},    // at the end
      {"abc", 1, 0, "xyz", "axybc"},    // in the middle the limit still holds
      {"abcde", 1, 3, "12345", "a123e"},  // over a selection the selection is room
      {"abcde", 2, 0, "x", "abcde"},    // no room: nothing happens
      {"abc", 0, 3, "ä\r\nb", "ä\r\nb"},  // a line break counts two
      {"ab", 2, 0, "cd\r\ne", "abcd"},    // a pair is never split
  };
  for (const auto& c : cases) {
    m->SetText(c.Text);
    m->SetSelStart(c.SelStart);
    m->SetSelLength(c.SelLength);
    Clipboard()->SetAsText(c.Pasted);
    m->PasteFromClipboard();
    EXPECT_EQ(m->Text(), c.After) << c.Text << " + " << c.Pasted;
  }
}

TEST_F(MemoTest, TheGridsDisplayTextIsTheFirstLineAndAtMost250Characters) {
  TkvMemoProperties p(nullptr);
  EXPECT_EQ(p.GetDisplayText(Variant(String("first line\r\nsecond line")), false), "first line");
  EXPECT_EQ(p.GetDisplayText(Variant(String("first line\r\nsecond line")), true), "first line\r\nsecond line");
  String umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "ä";
  EXPECT_EQ(Utf8Length(p.GetDisplayText(Variant(umlauts), false)), 250u) << "characters, not bytes";
  String late(260, 'x');
  late += "\r\nmore";
  EXPECT_EQ(p.GetDisplayText(Variant(late), false), String(250, 'x')) << "a break past 250 is not looked for";
}

TEST_F(MemoTest, DrawFlagsFollowWordWrapScrollBarsAndAlignment) {
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  struct {
    bool WordWrap;
    TScrollStyle Bars;
    TAlignment Align;
    Cardinal Flags;
  } cases[] = {
      {true, ssNone, taLeftJustify, 0x4000 | 0x100 | 0x20000 | 0x40 | 0x400},
      {true, ssVertical, taRightJustify, 0x4000 | 0x100 | 0x20000 | 2 | 0x40 | 0x400},
      {true, ssHorizontal, taCenter, 0x4000 | 1 | 0x40 | 0x400},
      {true, ssBoth, taLeftJustify, 0x4000 | 0x40 | 0x400},
      {false, ssNone, taLeftJustify, 0x4000 | 0x40 | 0x400},
  };
  for (const auto& c : cases) {
    TkvMemoProperties p(nullptr);
    p.SetWordWrap(c.WordWrap);
    p.SetScrollBars(c.Bars);
    p.Alignment()->SetHorz(c.Align);
    std::unique_ptr<TkvCustomMemoViewData> data(static_cast<TkvCustomMemoViewData*>(p.CreateViewData(&style, false)));
    EXPECT_EQ(Cardinal(data->GetDrawTextFlags()), c.Flags) << c.WordWrap << " " << c.Bars << " " << c.Align;
    EXPECT_EQ(data->GetTextOffsets(), TRect(1, 1, 1, 3));
    std::unique_ptr<TkvCustomMemoViewData> cell(static_cast<TkvCustomMemoViewData*>(p.CreateViewData(&style, true)));
    EXPECT_EQ(cell->GetTextOffsets(), TRect(1, 1, 1, 1));
  }
}

TEST_F(MemoTest, VisibleLineCountSizesAStandAloneMemo) {
  auto* m = Add();
  ShowForm();
  m->Properties()->SetVisibleLineCount(-2);
  EXPECT_EQ(m->Properties()->VisibleLineCount(), 0);
  EXPECT_FALSE(m->CanAutoSize());
  m->Properties()->SetVisibleLineCount(3);
  EXPECT_TRUE(m->CanAutoSize());
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(10, 10);
  TkvCanvas canvas(bitmap->Canvas());
  canvas.SetFont(m->ActiveStyle()->GetVisibleFont());
  const int zg = canvas.TextHeight("Zg");
  for (TScrollStyle bars : {ssNone, ssHorizontal, ssBoth}) {
    m->Properties()->SetScrollBars(bars);
    std::unique_ptr<TkvCustomMemoViewData> data(
        static_cast<TkvCustomMemoViewData*>(m->Properties()->CreateViewData(m->ActiveEditStyle(), false)));
    TSize without, withBars, minContent;
    data->GetEditConstantPartSize(&canvas, false, m->EditViewInfo(), without, minContent, TkvEditSizeRequest());
    EXPECT_EQ(minContent.cy, 4 + 3 * zg);
    data->Edit = m;
    data->GetEditConstantPartSize(&canvas, false, m->EditViewInfo(), withBars, minContent, TkvEditSizeRequest());
    EXPECT_EQ(withBars.cy - without.cy, bars == ssNone ? 0 : GetSystemMetrics(SM_CYHSCROLL)) << bars;
  }
  TkvMemoProperties column(nullptr);
  column.SetVisibleLineCount(3);
  EXPECT_FALSE(ShowInPlace(&column, "x")->CanAutoSize()) << "in place the host sizes it";
}

// The EDIT's vertical bar as a fake entry reports it: along the inner memo's right edge.
struct TFakeBars {
  static inline TRect Vert;
  static BOOL Entry(HWND, LongInt AObject, TScrollBarInfo& AInfo) {
    AInfo.rcScrollBar = AObject == OBJID_VSCROLL ? Vert : TRect();
    AInfo.rgstate[0] = AObject == OBJID_VSCROLL ? 0 : STATE_SYSTEM_INVISIBLE;
    return true;
  }
};

TEST_F(MemoTest, TheContainersBarsFollowTheEditAndScrollIt) {
  auto* m = Add();
  ShowForm();
  TkvCustomInnerMemo* inner = Inner(m);
  const TPoint origin = m->ClientToScreen(TPoint(0, 0));
  TFakeBars::Vert = TRect(origin.X + m->Width() - 18, origin.Y + 1, origin.X + m->Width() - 2, origin.Y + m->Height() - 1);
  BindGetScrollBarInfoEntry(&TFakeBars::Entry);
  m->Properties()->SetScrollBars(ssVertical);
  EXPECT_TRUE(m->ScrollBarsApplied());
  m->SetFocus();
  Pump();
  String typed;
  for (int i = 0; i < 200; ++i) typed += IntToStr(i) + "\r";
  InputText(typed);
  Pump();
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(inner->Handle(), SB_VERT, si);
  TkvScrollBar* bar = m->VScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_GT(si.nPos, 0) << "typing scrolled the EDIT";
  EXPECT_EQ(bar->Min(), si.nMin);
  EXPECT_EQ(bar->Max(), si.nMax);
  EXPECT_EQ(bar->Position(), si.nPos);
  EXPECT_EQ(bar->PageSize(), static_cast<int>(si.nPage));
  const int first = static_cast<int>(inner->Perform(EM_GETFIRSTVISIBLELINE));
  Click(ScreenOf(bar, bar->Width() / 2, 3));
  EXPECT_EQ(inner->Perform(EM_GETFIRSTVISIBLELINE), first - 1) << "the bar's up arrow scrolls the EDIT";
  EXPECT_EQ(bar->Position(), GetScrollPos(inner->Handle(), SB_VERT));
  BindGetScrollBarInfo();
}

// Counts the memo's clipping of its EDIT after a resizing of the EDIT.
class TClipCountingMemo : public TkvMemo {
 public:
  using TkvMemo::TkvMemo;
  int EditClips = 0;

 protected:
  void GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo) override {
    if (AControl == InnerMemo()) ++EditClips;
    TkvMemo::GetInnerControlClipRect(R, AControl, ARegionInfo);
  }
};

TEST_F(MemoTest, TheEditsOwnResizingLeavesTheMemosAlignmentAlone) {
  auto* m = new TClipCountingMemo(Form);
  m->SetBounds(10, 10, 200, 100);
  m->SetParent(Form);
  ShowForm();
  Pump();
  TkvCustomInnerMemo* inner = Inner(m);
  ASSERT_TRUE(inner->HandleAllocated());
  m->EditClips = 0;
  inner->SetBounds(inner->Left() + 1, inner->Top(), inner->Width() - 2, inner->Height() - 1);
  Pump();
  EXPECT_EQ(m->EditClips, 0) << "the memo does not align the EDIT that resizes itself";
  // The lock goes with the call: a resizing of the memo still clips its EDIT.
  m->SetBounds(10, 10, 220, 110);
  Pump();
  EXPECT_GT(m->EditClips, 0);
}

TEST_F(MemoTest, TextSetByTheProgramFiresOnlyAPendingChange) {
  auto* m = Add();
  ShowForm();
  int changes = 0, valueChanges = 0;
  m->Properties()->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  m->Properties()->SetOnEditValueChanged(TNotifyEvent::Function([&](TObject*) { ++valueChanges; }, &valueChanges));
  Inner(m)->Helper()->SetValue(Variant(String("eins\r\nzwei")));
  Pump();
  EXPECT_EQ(Inner(m)->Lines()->Count(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueChanges, 0);
  // An edit-value-changed event waiting under an outer lock is dropped too.
  changes = 0;
  m->LockChangeEvents(true);
  m->SetEditValue(Variant(String("drei")));
  Inner(m)->Helper()->SetValue(Variant(String("vier")));
  m->LockChangeEvents(false, true);
  Pump();
  EXPECT_EQ(valueChanges, 0);
}

TEST_F(MemoTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvMemoProperties::StaticClass()),
            TkvFilterMemoHelper::StaticClass());
  BuilderOperatorSet ops;
  TkvFilterMemoHelper::StaticClass()->GetOperatorSet(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops, kvFilterPatterns + kvFilterBlanks);
  EXPECT_EQ(TkvFilterMemoHelper::StaticClass()->GetEditorClass(), TkvTextEdit::StaticClass());
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvMemoProperties::StaticClass()), 0);
}

}  // namespace
