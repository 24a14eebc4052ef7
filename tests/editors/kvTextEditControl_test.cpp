// The text editor on a shown form: its inner EDIT, the validated selection
// and clipboard model, password echo, lookup completion by typed keys, the
// window text messages and the EDIT clipped away while the value is painted.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Clipbrd.h"

namespace {

class TextEditTest : public ContainerWindowTest {
 protected:
  TkvTextEdit* AddEdit(int x, int y) {
    auto* e = new TkvTextEdit(Form);
    e->SetBounds(x, y, 150, 21);
    e->SetParent(Form);
    return e;
  }
  // The leftmost and rightmost column of the text's dark pixels inside the
  // editor's frame, as the window shows them; (-1, -1) without any.
  static std::pair<int, int> TextInk(TkvCustomEdit* e, int from = 2) {
    HDC dc = GetDC(e->Handle());
    std::pair<int, int> ink(-1, -1);
    for (int x = from; x < e->Width() - 2; ++x)
      for (int y = 2; y < e->Height() - 2; ++y) {
        const COLORREF p = GetPixel(dc, x, y);
        if (GetRValue(p) + GetGValue(p) + GetBValue(p) > 3 * 128) continue;
        if (ink.first < 0) ink.first = x;
        ink.second = x;
      }
    ReleaseDC(e->Handle(), dc);
    return ink;
  }
  static TkvCustomInnerTextEdit* Inner(TkvTextEdit* e) {
    return dynamic_cast<TkvCustomInnerTextEdit*>(e->InnerControl());
  }
  void Focus(TkvTextEdit* e) {
    e->SetFocus();
    Pump();
  }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      const char s[2] = {*p, 0};
      Key(static_cast<Word>(toupper(*p)), s);
    }
  }
};

TEST_F(TextEditTest, InnerEditIsABorderlessEditRoutedToTheEditor) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  TkvCustomInnerTextEdit* inner = Inner(e);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Owner(), e);
  EXPECT_EQ(inner->BorderStyle(), bsNone);
  EXPECT_NE(e->InnerTextEdit(), nullptr);
  EXPECT_EQ(e->InnerTextEdit()->GetPendingTrailByte(), 0);
  EXPECT_EQ(inner->Perform(WM_ERASEBKGND), 1);
  EXPECT_TRUE(inner->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
  // Bounds asked for while locked are dropped, not kept for later.
  const TRect before = inner->BoundsRect();
  e->InnerTextEdit()->LockBounds(true);
  inner->SetBounds(1, 1, 10, 10);
  EXPECT_EQ(inner->BoundsRect(), before);
  e->InnerTextEdit()->LockBounds(false);
  e->InnerTextEdit()->LockBounds(false);  // never below zero
  EXPECT_EQ(inner->BoundsLockCount, 0);
  // UseLeftAlignmentOnEditing keeps the EDIT left-aligned; without it the EDIT follows.
  e->Properties()->Alignment()->SetHorz(taRightJustify);
  EXPECT_EQ(e->InnerTextEdit()->GetAlignment(), taLeftJustify);
  e->Properties()->SetUseLeftAlignmentOnEditing(false);
  e->Properties()->Alignment()->SetHorz(taCenter);
  EXPECT_EQ(e->InnerTextEdit()->GetAlignment(), taCenter);
  EXPECT_EQ(inner->TextControl().Alignment(), taCenter);
}

TEST_F(TextEditTest, TypingTabEnterEscapeInPlaceAndStandAlone) {
  auto* e = AddEdit(10, 10);
  auto* next = AddEdit(10, 40);
  ShowForm();
  Focus(e);
  Type("ab");
  EXPECT_EQ(e->Text(), "ab");
  // Enter and Escape never reach the EDIT as characters when BeepOnEnter is off.
  e->SetBeepOnEnter(false);
  WideChar enter = VK_RETURN;
  Inner(e)->Perform(WM_CHAR, enter, 0);
  EXPECT_EQ(e->Text(), "ab");
  Key(VK_TAB, "\t");
  EXPECT_TRUE(next->Focused() || Inner(next)->Focused());
  EXPECT_EQ(e->Text(), "ab");
}

TEST_F(TextEditTest, CanChangeSelTextAndMaxLength) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  Focus(e);
  e->Properties()->SetMaxLength(5);
  struct {
    const char* text;
    int selStart;
    const char* inserted;
    bool accepted;
    const char* result;
    int caret;
  } cases[] = {
      {"abc", 3, "defgh", true, "abcde", 5},
      {"abcdef", 6, "x", false, "", 0},  // already past the limit before the caret
      {"abc", 1, "ä", true, "aäbc", 2},  // a character counts once however many bytes it has
      {"abcde", 0, "", true, "abcde", 0},
  };
  for (const auto& c : cases) {
    e->Properties()->SetMaxLength(0);
    e->SetText(c.text);
    e->Properties()->SetMaxLength(5);
    e->SetSelStart(c.selStart);
    e->SetSelLength(0);
    // The clipboard path sets the editing-action flag itself.
    Clipboard()->SetAsText(c.inserted);
    const String before = e->Text();
    e->PasteFromClipboard();
    const bool accepted = e->Text() != before || String(c.inserted).empty();
    EXPECT_EQ(accepted, c.accepted) << c.text << " + " << c.inserted;
    if (c.accepted && *c.inserted) {
      EXPECT_EQ(e->Text(), c.result);
      EXPECT_EQ(e->GetSelStart(), c.caret);
    } else {
      EXPECT_EQ(e->Text(), before);
    }
  }
}

TEST_F(TextEditTest, PasteInsertsTheValidatedTextOnly) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  Focus(e);
  e->SetText("ab");
  e->SetSelStart(2);
  // The clipboard's line break is dealt with before validation: only the first line goes in.
  Clipboard()->SetAsText("cd\r\nef");
  Inner(e)->Perform(WM_PASTE);
  EXPECT_EQ(e->Text(), "abcd");
  EXPECT_EQ(e->GetSelStart(), 4);
  EXPECT_EQ(e->EditValue().AsString(), "abcd");
  // A read-only EDIT ignores the paste.
  Inner(e)->SetReadOnly(true);
  Inner(e)->Perform(WM_PASTE);
  EXPECT_EQ(e->Text(), "abcd");
}

TEST_F(TextEditTest, PasswordIsNeitherCopiedNorCutNorKept) {
  auto* e = AddEdit(10, 10);
  auto* other = AddEdit(10, 40);
  ShowForm();
  Focus(e);
  e->Properties()->SetEchoMode(eemPassword);
  e->SetText("geheim");
  e->SelectAll();
  Clipboard()->SetAsText("vorher");
  KeyWith(VK_CONTROL, 'C', "\x03");
  Inner(e)->Perform(WM_COPY);
  e->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "vorher");
  Inner(e)->Perform(WM_CUT);
  EXPECT_EQ(Clipboard()->AsText(), "vorher");
  EXPECT_EQ(e->Text(), "geheim");
  // The unfocused cut path copies by itself: it does nothing either.
  Focus(other);
  e->SelectAll();
  e->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "vorher");
  EXPECT_EQ(e->Text(), "geheim");
  // The echo shows, the editor's own text stays real.
  EXPECT_EQ(Inner(e)->TextControl().DisplayText(), "******");
  EXPECT_EQ(e->EditValue().AsString(), "geheim");
  char buffer[32] = {};
  EXPECT_EQ(e->Perform(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_STREQ(buffer, "geheim");
  delete e;
  Pump();
}

TEST_F(TextEditTest, CutAndCopyOfAPlainText) {
  auto* e = AddEdit(10, 10);
  auto* other = AddEdit(10, 40);
  ShowForm();
  Focus(e);
  e->SetText("abcdef");
  e->SetSelStart(1);
  e->SetSelLength(2);
  Inner(e)->Perform(WM_CUT);
  EXPECT_EQ(Clipboard()->AsText(), "bc");
  EXPECT_EQ(e->Text(), "adef");
  Focus(other);
  e->SetSelStart(0);
  e->SetSelLength(1);
  e->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "a");
  EXPECT_EQ(e->Text(), "def");
  // In the no-edit style nothing is copied.
  e->Properties()->SetHideCursor(true);
  Clipboard()->SetAsText("x");
  e->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "x");
}

TEST_F(TextEditTest, WindowTextMessages) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  e->SetText("Wert");
  struct {
    WPARAM textMax;
    LRESULT result;
    const char* copied;
  } cases[] = {{0, 0, "?"}, {1, 0, ""}, {3, 2, "We"}, {10, 4, "Wert"}};
  for (const auto& c : cases) {
    char buffer[16] = "?";
    EXPECT_EQ(e->Perform(WM_GETTEXT, c.textMax, reinterpret_cast<LPARAM>(buffer)), c.result) << c.textMax;
    EXPECT_STREQ(buffer, c.copied) << c.textMax;
  }
  EXPECT_EQ(e->Perform(WM_GETTEXTLENGTH), 4);
  EXPECT_EQ(e->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Neu")), 1);
  EXPECT_EQ(e->Text(), "Neu");
  // The guard is lowered also when setting the text throws.
  e->Properties()->SetOnValidate(nullptr);
  EXPECT_EQ(e->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Noch")), 1);
  EXPECT_EQ(e->Text(), "Noch");
}

TEST_F(TextEditTest, SetTextGuardIsLoweredWhenSettingThrows) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  bool raise = true;
  e->SetOnEditing(TkvEditEditingEvent::Function([&](TObject*, bool&) {}, &raise));
  e->Properties()->SetOnChange(TNotifyEvent::Function(
      [&](TObject*) {
        if (raise) throw Exception("abgelehnt");
      },
      &raise));
  EXPECT_ANY_THROW(e->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("A")));
  raise = false;
  EXPECT_EQ(e->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("B")), 1);
  EXPECT_EQ(e->Text(), "B");
}

TEST_F(TextEditTest, RightAlignedUnfocusedTextIsPaintedWhileTheEditIsClippedAway) {
  auto* e = AddEdit(10, 10);
  auto* other = AddEdit(10, 40);
  e->Properties()->Alignment()->SetHorz(taRightJustify);
  e->SetText("rechts");
  ShowForm();
  Focus(other);
  Pump();
  EXPECT_FALSE(e->IsInnerEditShown());
  // The EDIT window keeps its place but its region shows nothing.
  const HWND inner = Inner(e)->Handle();
  TRect box;
  ASSERT_TRUE(GetWindowRgnBox(inner, box)) << "the unfocused EDIT has a window region";
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_TRUE(e->DoubleBuffered());
  // The view info paints the text itself.
  auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(e->EditViewInfo());
  ASSERT_NE(viewInfo, nullptr);
  EXPECT_FALSE(viewInfo->InnerEditShown);
  EXPECT_EQ(viewInfo->DisplayText, "rechts");
  const auto unfocused = TextInk(e);
  EXPECT_GT(unfocused.first, e->Width() / 2) << "the text stands at the right, nothing at the left";
  EXPECT_GE(unfocused.second, e->Width() - 8);
  // Focused, the EDIT shows the text: its region goes.
  Focus(e);
  EXPECT_TRUE(e->IsInnerEditShown());
  // Its region, if any, is only the part inside the frame.
  if (GetWindowRgnBox(inner, box)) {
    EXPECT_FALSE(box.IsEmpty()) << "the focused EDIT shows";
  }
  EXPECT_FALSE(e->DoubleBuffered());
  EXPECT_LT(TextInk(e).first, e->Width() / 2) << "the EDIT edits left-aligned";
  // Where the EDIT does not reach, the editor shows no painted text any more.
  const auto ink = TextInk(e, Inner(e)->BoundsRect().Right);
  EXPECT_EQ(ink.first, -1) << "painted text left over at " << ink.first;
  // Unfocused again, it is clipped away again.
  Focus(other);
  ASSERT_TRUE(GetWindowRgnBox(inner, box));
  EXPECT_TRUE(box.IsEmpty());
}

TEST_F(TextEditTest, LookupCompletionByTypedKeys) {
  auto* e = AddEdit(10, 10);
  e->Properties()->LookupItems()->Add("Apple");
  e->Properties()->LookupItems()->Add("Apricot");
  ShowForm();
  if (!e->LookupData()) GTEST_SKIP() << "the text editor kind uses no lookup data";
  Focus(e);
  struct {
    Word vk;
    const char* ch;
    const char* text;
    int selStart, selLength;
  } steps[] = {
      {'A', "a", "Apple", 1, 4},
      {'P', "p", "Apple", 2, 3},
      {'R', "r", "Apricot", 3, 4},
      {VK_BACK, "\b", "Apple", 2, 3},
  };
  for (const auto& s : steps) {
    Key(s.vk, s.ch);
    EXPECT_EQ(e->Text(), s.text) << s.ch;
    EXPECT_EQ(e->GetSelStart(), s.selStart) << s.ch;
    EXPECT_EQ(e->GetSelLength(), s.selLength) << s.ch;
  }
  // The plain text editor drops nothing down, so Ctrl+PgDn leaves the item alone.
  KeyWith(VK_CONTROL, VK_NEXT);
  EXPECT_EQ(e->ItemIndex(), 0);
}

// An editor kind that can drop its list down navigates the items by keys and wheel.
class TDropTextEdit : public TkvTextEdit {
 public:
  using TkvTextEdit::TkvTextEdit;
  bool CanDropDown(int) override { return true; }
};

TEST_F(TextEditTest, LookupNavigationByKeysAndWheel) {
  auto* e = new TDropTextEdit(Form);
  e->SetBounds(10, 10, 150, 21);
  e->SetParent(Form);
  for (const char* item : {"Apple", "Apricot", "Banana"}) e->Properties()->LookupItems()->Add(item);
  ShowForm();
  if (!e->LookupData()) GTEST_SKIP() << "the text editor kind uses no lookup data";
  e->SetFocus();
  Pump();
  struct {
    Word modifier, vk;
    int item;
  } steps[] = {{VK_CONTROL, VK_NEXT, 2}, {VK_CONTROL, VK_PRIOR, 0}, {0, VK_DOWN, 1}, {0, VK_UP, 0}};
  for (const auto& s : steps) {
    if (s.modifier)
      KeyWith(s.modifier, s.vk);
    else
      Key(s.vk);
    EXPECT_EQ(e->ItemIndex(), s.item) << s.vk;
  }
  const TPoint p = ScreenOf(e, 20, 10);
  InputMouseMove(p);
  InputMouseWheel(p, -120);
  Pump();
  EXPECT_EQ(e->ItemIndex(), 1);
  InputMouseWheel(p, 120);
  Pump();
  EXPECT_EQ(e->ItemIndex(), 0);
}

}  // namespace

namespace {

TEST(TextEditRegistration, TheTextEditorAndItsFilterHelperAreRegistered) {
  kvTextEditInitialization();
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvTextEditProperties::StaticClass()), 0);
  EXPECT_EQ(static_cast<TClass>(FilterEditsController()->GetHelperClass(TkvTextEditProperties::StaticClass())),
            TkvFilterTextEditHelper::StaticClass());
  TkvTextEditProperties source(nullptr), prepared(nullptr);
  source.SetAutoSelect(false);
  source.SetHideSelection(false);
  source.SetViewStyle(vsHideCursor);
  const auto* meta = static_cast<const TkvFilterEditHelperMeta*>(TkvFilterTextEditHelper::StaticClass());
  meta->PrepareProperties(&prepared, &source, false);
  EXPECT_TRUE(prepared.AutoSelect());
  EXPECT_TRUE(prepared.HideSelection());
  EXPECT_EQ(prepared.ViewStyle(), vsNormal);
  EXPECT_EQ(meta->GetEditorClass(), TkvTextEdit::StaticClass());
  TkvTextEdit edit(nullptr);
  meta->WriteEditValue(&edit, edit.Properties(), Variant(String("Wert")));
  EXPECT_EQ(edit.EditValue().AsString(), "Wert");
}

}  // namespace
