// The mask modes driven through a mask editor on a shown form: key sequences
// typed at the platform's input boundary for each mask kind, with the text,
// the caret and the beeps they leave.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "editors/kvMaskEdit.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Clipbrd.h"

namespace {

class MaskModeTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Edit = new TkvMaskEdit(Form);
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetParent(Form);
    Edit->Properties()->SetBeepOnError(true);
    Edit->Properties()->SetAutoSelect(false);
    BeepSink().Clear();
  }
  void TearDown() override {
    BeepSink().Clear();
    ContainerWindowTest::TearDown();
  }

  void Prepare(TkvEditMaskKind AKind, const char* AMask, const char* AText) {
    Edit->Properties()->SetMaskKind(AKind);
    Edit->Properties()->SetEditMask(AMask);
    ShowForm();
    Edit->SetFocus();
    Pump();
    if (AText) Edit->SetText(AText);
    BeepSink().Clear();
  }

  // Characters are typed; {Name} presses a key, {+Name} with Shift held, {^Name} with Ctrl.
  void Play(const String& AKeys) {
    static const std::pair<const char*, Word> kKeys[] = {
        {"Home", VK_HOME}, {"End", VK_END},   {"Left", VK_LEFT}, {"Right", VK_RIGHT},
        {"Del", VK_DELETE}, {"BkSp", VK_BACK}, {"Up", VK_UP}};
    for (size_t i = 0; i < AKeys.size(); ++i) {
      if (AKeys[i] != '{') {
        const String s(1, AKeys[i]);
        Key(static_cast<Word>(toupper(static_cast<unsigned char>(AKeys[i]))), s);
        continue;
      }
      const size_t close = AKeys.find('}', i);
      String name = AKeys.substr(i + 1, close - i - 1);
      i = close;
      const Word modifier = name[0] == '+' ? VK_SHIFT : name[0] == '^' ? VK_CONTROL : 0;
      if (modifier) name.erase(0, 1);
      Word vk = 0;
      for (const auto& [n, k] : kKeys)
        if (name == n) vk = k;
      ASSERT_NE(vk, 0) << name;
      const String text = vk == VK_BACK ? String("\b") : String();
      if (modifier)
        KeyWith(modifier, vk, text);
      else
        Key(vk, text);
    }
  }

  TkvMaskEdit* Edit = nullptr;
};

struct TKeyCase {
  TkvEditMaskKind Kind;
  const char* Mask;
  const char* Text;  // nullptr: the value the editor shows by itself
  int SelStart, SelLength;
  const char* Keys;
  const char* Result;
  int Caret;
  size_t Beeps;
};

TEST_F(MaskModeTest, KeySequencesByKind) {
  const TKeyCase cases[] = {
      // Standard: the literal at 0 is passed over, typing overwrites, the caret skips the literals.
      {emkStandard, "(99) 00-00;0;_", nullptr, 0, 0, "1", "(1_) __-__", 2, 0},
      {emkStandard, "(99) 00-00;0;_", nullptr, 0, 0, "123", "(12) 3_-__", 6, 0},
      // A letter in a digit position is ignored without a beep.
      {emkStandard, "(99) 00-00;0;_", nullptr, 0, 0, "12a3", "(12) 3_-__", 6, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-__", 8, 0, "{Home}", "(12) 34-__", 1, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-__", 1, 0, "{End}", "(12) 34-__", 10, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-56", 1, 7, "{Del}", "(__) __-56", 1, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-56", 6, 0, "{BkSp}", "(12) _4-56", 5, 0},
      // Typing over a selection blanks it first.
      {emkStandard, "(99) 00-00;0;_", "(12) 34-56", 1, 7, "9", "(9_) __-56", 2, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-56", 5, 0, "{Left}", "(12) 34-56", 2, 0},
      {emkStandard, "(99) 00-00;0;_", "(12) 34-56", 2, 0, "{Right}", "(12) 34-56", 5, 0},
      // Plain regular expression: a refused character beeps; Home goes to the start.
      {emkRegExpr, "\\d+", nullptr, 0, 0, "a", "", 0, 1},
      {emkRegExpr, "\\d+", nullptr, 0, 0, "12{Home}3", "312", 1, 0},
      {emkRegExpr, "\\d+", nullptr, 0, 0, "1a2", "12", 2, 1},
      // Up and Down leave the text to the host.
      {emkRegExpr, "\\d+", "12", 1, 0, "{Up}3", "132", 2, 0},
      // Delete and Backspace take along what can no longer match after the caret.
      {emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 1, 0, "{Del}", "1", 1, 0},
      {emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 2, 0, "{BkSp}", "1", 1, 0},
      {emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 5, 0, "{BkSp}5", "12-35", 5, 0},
      {emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 3, 0, "{Left}{Left}{Del}", "1", 1, 0},
      // Typing over a selection drops the rest it no longer fits (with a warning beep).
      {emkRegExpr, "\\d+|[a-z]+", "12", 0, 1, "x", "x", 1, 1},
      // With inserted literals: the leading literal stands alone, a digit and its literal go together.
      {emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, 0, "123", "(123)", 5, 0},
      {emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, 0, "123{BkSp}", "(12", 3, 0},
      {emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, 0, "1{BkSp}{BkSp}", "(", 1, 1},
      {emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, 0, "12{Home}{Del}", "(12", 0, 1},
      // A selection from the start keeps the leading literal and is replaced after it.
      {emkRegExprEx, "'('\\d\\d\\d')'", "(123)", 0, 5, "4", "(4", 2, 0},
      {emkRegExprEx, "'('\\d\\d\\d')'", "(123)", 0, 5, "{BkSp}", "(", 1, 0},
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12", "1-2", 3, 0},
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12{Left}", "1-2", 2, 0},
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12{Left}{Left}", "1-2", 0, 0},
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12{Left}{Left}{Right}", "1-2", 2, 0},
      // What is left after a deletion takes the literals it forces at its end.
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12{Left}{Left}{Del}", "2-", 0, 0},
      {emkRegExprEx, "\\d'-'\\d", nullptr, 0, 0, "12{Left}{BkSp}", "2-", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " / " + c.Keys);
    TearDown();
    SetUp();
    Prepare(c.Kind, c.Mask, c.Text);
    Edit->SetSelStart(c.SelStart);
    Edit->SetSelLength(c.SelLength);
    BeepSink().Clear();
    Play(c.Keys);
    EXPECT_EQ(Edit->Text(), c.Result);
    EXPECT_EQ(Edit->GetSelStart(), c.Caret);
    EXPECT_EQ(BeepSink().Beeps().size(), c.Beeps);
  }
}

TEST_F(MaskModeTest, StandardCaretIsAnOverwriteBlock) {
  Prepare(emkStandard, "(99) 00-00;0;_", nullptr);
  Edit->SetSelStart(2);
  EXPECT_EQ(Edit->GetSelLength(), 1);
  Play("7");
  EXPECT_EQ(Edit->Text(), "(_7) __-__");
  EXPECT_EQ(Edit->GetSelStart(), 5);
  EXPECT_EQ(Edit->GetSelLength(), 1);
}

TEST_F(MaskModeTest, ExtendedMaskShowsItsLeadingLiteralWhenFocused) {
  Prepare(emkRegExprEx, "'('\\d\\d\\d')'", nullptr);
  EXPECT_EQ(Edit->Text(), "(");
  EXPECT_EQ(Edit->Properties()->GetEmptyValueText(), "(");
}

// Backspace is decided at its character, after the application's OnKeyPress:
// a handler that refuses it leaves text, caret and mode as they were (the
// next key still fits), and otherwise the text editor and each mask kind
// delete as they always did. Under a mask Ctrl+Backspace is one Backspace.
TEST_F(MaskModeTest, AKeyPressHandlerRefusesBackspaceInEveryKind) {
  struct TCase {
    bool TextEdit;  // a plain text editor instead of the mask editor
    TkvEditMaskKind Kind;
    const char* Mask;
    const char* Text;
    int SelStart;
    bool Refuse;
    const char* Keys;
    const char* Result;
    int Caret;
  } cases[] = {
      {true, emkStandard, "", "Maße", 3, false, "{BkSp}", "Mae", 2},
      {true, emkStandard, "", "Maße", 3, true, "{BkSp}", "Maße", 3},
      {true, emkStandard, "", "eins zwei", 9, false, "{^BkSp}", "eins ", 5},
      {true, emkStandard, "", "eins zwei", 9, true, "{^BkSp}", "eins zwei", 9},
      {false, emkStandard, "", "eins zwei", 9, false, "{BkSp}{^BkSp}", "eins ", 5},
      {false, emkStandard, "", "eins zwei", 9, true, "{BkSp}{^BkSp}", "eins zwei", 9},
      {false, emkStandard, "(99) 00-00;0;_", "(12) 34-56", 6, false, "{BkSp}", "(12) _4-56", 5},
      {false, emkStandard, "(99) 00-00;0;_", "(12) 34-56", 6, true, "{BkSp}7", "(12) 37-56", 8},
      {false, emkStandard, "(99) 00-00;0;_", "(12) 34-56", 6, false, "{^BkSp}", "(12) _4-56", 5},
      // Ctrl+Backspace never types its character into a position that takes any.
      {false, emkStandard, "ccc;1;_", "abc", 3, false, "{^BkSp}", "ab_", 2},
      {false, emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 5, false, "{BkSp}", "12-3", 4},
      {false, emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 2, false, "{BkSp}", "1", 1},
      {false, emkRegExpr, "\\d+", "12", 2, true, "{BkSp}3", "123", 3},
      {false, emkRegExpr, "\\d\\d'-'\\d\\d", "12-34", 5, false, "{^BkSp}", "12-3", 4},
      {false, emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, false, "123{BkSp}", "(12", 3},
      {false, emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, true, "123{BkSp}", "(123)", 5},
      {false, emkRegExprEx, "'('\\d\\d\\d')'", nullptr, 1, false, "123{^BkSp}", "(12", 3},
      {false, emkRegExprEx, "\\d'-'\\d", nullptr, 0, true, "12{Left}{BkSp}{Right}", "1-2", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.TextEdit ? "text edit" : c.Mask) + " / " + c.Keys + (c.Refuse ? " refused" : ""));
    TearDown();
    SetUp();
    TkvCustomTextEdit* edit = Edit;
    if (c.TextEdit) {
      edit = new TkvTextEdit(Form);
      edit->SetBounds(10, 40, 200, 21);
      edit->SetParent(Form);
    }
    std::vector<WideChar> refused;
    edit->SetOnKeyPress(TKeyPressEvent::Function(
        [&](TObject*, WideChar& key) {
          if (c.Refuse && (key == 8 || key == 0x7F)) {
            refused.push_back(key);
            key = 0;
          }
        },
        &refused));
    Prepare(c.Kind, c.Mask, c.TextEdit ? nullptr : c.Text);
    if (c.TextEdit) {
      edit->SetFocus();
      Pump();
      edit->SetText(c.Text);
    }
    edit->SetSelStart(c.SelStart);
    edit->SetSelLength(0);
    Play(c.Keys);
    EXPECT_EQ(edit->Text(), c.Result);
    EXPECT_EQ(edit->GetSelStart(), c.Caret);
    EXPECT_EQ(refused.empty(), !c.Refuse) << "the handler saw the Backspace";
    EXPECT_TRUE(BeepSink().Beeps().empty());
  }
}

// Keys the editor sends itself go straight to the inner edit, at once, and
// never reach the application's key events.
TEST_F(MaskModeTest, SentKeysActAtOnceAndPassTheKeyEvents) {
  Prepare(emkRegExpr, "\\d+", "1234");
  std::vector<Word> keyDowns;
  int keyPresses = 0;
  Edit->SetOnKeyDown(TKeyEvent::Function([&](TObject*, Word& AKey, TShiftState) { keyDowns.push_back(AKey); }, this));
  Edit->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar&) { ++keyPresses; }, this));
  int unhandled = 0;
  Edit->SetOnUnhandledKeyDown(TKeyEvent::Function([&](TObject*, Word&, TShiftState) { ++unhandled; }, this));
  Edit->SetSelStart(0);
  Edit->SendKeyDown(VK_LEFT);
  EXPECT_EQ(unhandled, 0) << "a sent key that moves nothing goes to no host";
  Edit->SetSelStart(1);
  Edit->SendKeyDown(VK_END);
  EXPECT_EQ(Edit->GetSelStart(), 4);
  Edit->SendChar('5');
  EXPECT_EQ(Edit->Text(), "12345");
  EXPECT_TRUE(keyDowns.empty());
  EXPECT_EQ(keyPresses, 0);
  // Ctrl+Left sends Home: the key events are the typed keys' only.
  KeyWith(VK_CONTROL, VK_LEFT);
  EXPECT_EQ(Edit->GetSelStart(), 0);
  EXPECT_EQ(keyDowns, (std::vector<Word>{VK_CONTROL, VK_LEFT}));
  // A cut sends Backspace after copying.
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  Edit->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "23");
  EXPECT_EQ(Edit->Text(), "145");
  EXPECT_EQ(keyDowns.size(), 2u);
  EXPECT_EQ(keyPresses, 0);
  // The mode followed: typing goes where the caret stands.
  Play("9");
  EXPECT_EQ(Edit->Text(), "1945");
}

// A click moves the caret under the mode's feet: the parts follow it.
TEST_F(MaskModeTest, AClickResplitsTheTextAtTheCaret) {
  Prepare(emkRegExpr, "\\d\\d'-'\\d\\d", "12-34");
  Edit->SetSelStart(5);
  Play("{End}");
  auto* inner = static_cast<TWinControl*>(Edit->InnerControl());
  const auto x = static_cast<Smallint>(LOWORD(static_cast<DWORD>(inner->Perform(EM_POSFROMCHAR, 1, 0))));
  Click(ScreenOf(inner, x, inner->Height() / 2));
  ASSERT_EQ(Edit->GetSelStart(), 1);
  Play("{Del}");
  EXPECT_EQ(Edit->Text(), "1");
}

// Under a converted case the engine compares without case: a typed letter
// fits the mask's literal and goes in as the mask's own character.
TEST_F(MaskModeTest, AConvertedCaseComparesWithoutCase) {
  Edit->Properties()->SetCharCase(ecUpperCase);
  Prepare(emkRegExpr, "'K'('A'|'B')+", nullptr);
  Play("kab");
  EXPECT_EQ(Edit->Text(), "KAB");
  EXPECT_TRUE(BeepSink().Beeps().empty());
  Edit->Properties()->SetCharCase(ecNormal);
  EXPECT_EQ(Edit->Mode()->CharCase(), ecNormal);
  EXPECT_TRUE(Edit->Properties()->CaseInsensitive());
  Play("b");
  EXPECT_EQ(Edit->Text(), "KABB");
  Edit->Properties()->SetCaseInsensitive(false);
  Play("a");
  EXPECT_EQ(Edit->Text(), "KABB") << "compared with case now";
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);
}

TEST_F(MaskModeTest, PasteGoesThroughTheMask) {
  Prepare(emkStandard, "(99) 00-00;0;_", nullptr);
  Edit->SetSelStart(1);
  Clipboard()->SetAsText("1234");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "(12) 34-__");
  EXPECT_EQ(Edit->GetSelStart(), 5);
}

TEST_F(MaskModeTest, PlainRegularExpressionFollowsAPasteInTheMiddle) {
  Prepare(emkRegExpr, "\\d+", "19");
  Edit->SetSelStart(1);
  Clipboard()->SetAsText("234");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "12349");
  Play("5");
  EXPECT_EQ(Edit->Text(), "123459");
}

}  // namespace
