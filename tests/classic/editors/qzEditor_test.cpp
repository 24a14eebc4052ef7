// The text editor's menu, undo and cell painting; the mask routines and the
// mask editor typing, pasting and deleting on the in-memory text model; text
// and masked cells painted through the editor class and a live editor.
#include "classic/editors/qzEditor.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Mask.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Date separator "." and time separator ":" for every mask test.
class QzMask : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    TFormatSettings s = saved;
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    SetFormatSettings(s);
    BeepSink().Clear();
  }
  void TearDown() override { SetFormatSettings(saved); }
  TFormatSettings saved;
};

template <class E>
std::unique_ptr<E> NewStandalone() {
  auto e = std::make_unique<E>(nullptr);
  e->SetTextControl(std::make_unique<TTextModel>(false));
  return e;
}

void Type(TqzInplaceEdit& e, const String& text) {
  for (char c : text) e.Perform(WM_CHAR, static_cast<unsigned char>(c), 0);
}

void Key(TqzInplaceEdit& e, Word vk, bool ctrl = false) {
  if (ctrl) SetKeyState(VK_CONTROL, true);
  e.Perform(WM_KEYDOWN, vk, 0);
  if (ctrl) SetKeyState(VK_CONTROL, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Mask routines
// ---------------------------------------------------------------------------

TEST_F(QzMask, DerivedValuesOfMasks) {
  struct Case {
    const char* mask;
    int chars;
    bool save;
    char32_t blank;
  } cases[] = {
      {"!99/99/0000;1;_", 10, true, U'_'}, {"(999)000-0000;0; ", 13, false, U' '}, {"99/99;1;_", 5, true, U'_'},
      {"999", 3, true, U'_'},               {"999;", 3, true, U'_'},               {"\\L\\LL", 3, true, U'_'},
      {">LL<ll", 4, true, U'_'},            {"00;0;*", 2, false, U'*'},            {"", 0, true, U'_'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskCharCount(c.mask), c.chars) << c.mask;
    EXPECT_EQ(MaskSavesLiterals(c.mask), c.save) << c.mask;
    EXPECT_EQ(MaskBlankOf(c.mask), c.blank) << c.mask;
  }
}

TEST_F(QzMask, CharKindsAndDirectives) {
  const String m = "!>a\\L<9;0;_";
  const TqzMaskCharType kinds[] = {mcDirective, mcDirective, mcMaskOpt, mcDirective, mcLiteral, mcDirective,
                                   mcMaskOpt,   mcFieldSeparator, mcField, mcFieldSeparator, mcField, mcNone};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(MaskCharKind(m, i), kinds[i]) << i;
  EXPECT_TRUE(MaskDirectivesAt(m, 2).Contains(mdUpperCase));
  EXPECT_TRUE(MaskDirectivesAt(m, 2).Contains(mdReverseDir));
  EXPECT_TRUE(MaskDirectivesAt(m, 4).Contains(mdLiteralChar));
  EXPECT_TRUE(MaskDirectivesAt(m, 6).Contains(mdLowerCase));
  EXPECT_FALSE(MaskDirectivesAt(m, 6).Contains(mdUpperCase));
  EXPECT_TRUE((MaskDirectivesAt("<>L", 2) * TqzMaskDirectives{mdUpperCase, mdLowerCase}).Empty()) << "<> converts nothing";
}

TEST_F(QzMask, FormatIntoMask) {
  struct Case {
    const char* mask;
    const char* value;
    char32_t blank;
    const char* result;
  } cases[] = {
      {"99/99", "", U'_', "__.__"},
      {"99/99", "1234", U'_', "12.34"},
      {"99/99", "12", U'_', "12.__"},
      {"!99/99", "5", U'_', "__._5"},
      {"!99/99", "1234", U'_', "12.34"},
      {"(999)000-0000;0; ", "5551234567", U' ', "(555)123-4567"},
      {"!999", "7", U' ', "  7"},
      {"00:00", "", U'_', "__:__"},
      {"\\(00", "1", U'#', "(1#"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIntoMask(c.mask, c.value, c.blank), c.result) << c.mask << " " << c.value;
}

TEST_F(QzMask, TextPositionsAndLiterals) {
  const String m = "(999)000";
  struct Case {
    int offset;
    int index;
    bool literal;
  } cases[] = {{0, 0, true}, {1, 1, false}, {4, 4, true}, {7, 7, false}, {8, -1, false}, {-1, -1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(TextPosToMaskIndex(m, c.offset), c.index) << c.offset;
    EXPECT_EQ(IsLiteralPos(m, c.offset), c.literal) << c.offset;
  }
  EXPECT_EQ(MaskIndexToTextPos("!>99/99", 4), 2) << "directives take no position";
  EXPECT_EQ(PadMaskSubField("12", 4, U'_', false), "12__");
  EXPECT_EQ(PadMaskSubField("12", 4, U'_', true), "__12");
  EXPECT_EQ(PadMaskSubField("123456", 4, U'_', false), "1234");
  EXPECT_EQ(PadMaskSubField("123456", 4, U'_', true), "3456");
}

TEST_F(QzMask, AlignValueToLiterals) {
  struct Case {
    const char* mask;
    const char* value;
    const char* result;
  } cases[] = {
      {"99/99/0000;1;_", "1.2.2000", "1_.2_.2000"},
      {"!99/99/0000;1;_", "1.2.2000", "_1._2.2000"},
      {"99/99/0000;1;_", "12.31.2000", "12.31.2000"},
      {"99/99/0000;1;_", "123", "12.__.____"},
      {"99/99/0000;1;_", "", "__.__.____"},
      {"99/99;1;_", "1 .4", "1_.4_"},
  };
  for (const auto& c : cases) EXPECT_EQ(AlignValueToLiterals(c.mask, c.value, U'_'), c.result) << c.mask << " " << c.value;
}

TEST_F(QzMask, CheckCharAndCompleteness) {
  struct CharCase {
    const char* mask;
    int index;
    char32_t in;
    char32_t out;
  } chars[] = {
      {"0", 0, U'5', U'5'},   {"0", 0, U'a', 0},      {"9", 0, U' ', 0},      {"#", 0, U'+', U'+'},
      {"#", 0, U'x', 0},      {">L", 1, U'a', U'A'},  {"<L", 1, U'Q', U'q'},  {"L", 0, U'1', 0},
      {"A", 0, U'1', U'1'},   {">a", 1, U'b', U'B'},  {"C", 0, U'%', U'%'},   {">c", 1, U'z', U'Z'},
      {"L", 0, U'ä', U'ä'},   {">L", 1, U'ö', U'Ö'},  {"/", 0, U'x', U'.'},
  };
  for (const auto& c : chars) EXPECT_EQ(CheckMaskChar(c.mask, c.index, c.in, U'_'), c.out) << c.mask << " " << c.index;

  struct Complete {
    const char* mask;
    const char* raw;
    bool ignoreBlank;
    int first;
  } complete[] = {
      {"00/00", "12.34", false, -1}, {"00/00", "12.3_", false, 4}, {"00/00", "1_.34", true, -1},
      {"99/99", "__.__", false, -1}, {"LL", "a ", false, 1},      {"CC", "a ", false, -1},
      {"AA", "_a", false, 0},
  };
  for (const auto& c : complete)
    EXPECT_EQ(FirstIncompletePos(c.mask, c.raw, U'_', c.ignoreBlank), c.first) << c.mask << " " << c.raw;
}

// ---------------------------------------------------------------------------
// Mask editor on the in-memory model
// ---------------------------------------------------------------------------

TEST_F(QzMask, TypingADateInReverseMask) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("!99/99/0000;1;_");
  EXPECT_EQ(e->MaxChars(), 10);
  EXPECT_TRUE(e->MaskSave());
  EXPECT_EQ(e->GetRawText(), "__.__.____");
  String display;
  e->GetDisplayText(display);
  EXPECT_EQ(display, "") << "an untouched masked editor shows nothing";
  e->PlaceCaret(0);
  Type(*e, "12312000");
  EXPECT_EQ(e->GetRawText(), "12.31.2000");
  EXPECT_EQ(e->CaretPos(), 10);
  EXPECT_EQ(e->GetSelLength(), 0);
  EXPECT_TRUE(BeepSink().Beeps().empty());
  Variant v;
  e->GetEditValue(v);
  EXPECT_EQ(VarToStr(v), "12.31.2000");
  EXPECT_NO_THROW(e->ValidateEdit());
}

TEST_F(QzMask, ValueTextWithoutLiterals) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("(999)000-0000;0; ");
  e->SetEditValue(Variant(String("5551234567")));
  EXPECT_EQ(e->GetRawText(), "(555)123-4567");
  String value;
  e->GetValueText(value);
  EXPECT_EQ(value, "5551234567");
  e->SetValueText(value);
  EXPECT_EQ(e->GetRawText(), "(555)123-4567");
  e->SetMaxLength(5);
  EXPECT_EQ(e->MaxLength(), 13) << "a masked editor's limit is the mask's character count";
}

TEST_F(QzMask, RefusedCharactersLiteralJumpAndCase) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("99/99;1;_");
  e->PlaceCaret(0);
  Type(*e, "x");
  EXPECT_EQ(e->GetRawText(), "__.__");
  EXPECT_EQ(BeepSink().Beeps(), (std::vector<UINT>{0}));
  Type(*e, "1.");
  EXPECT_EQ(e->GetRawText(), "1_.__");
  EXPECT_EQ(e->CaretPos(), 3) << "the separator typed before the literal jumps past it";
  Type(*e, "4");
  EXPECT_EQ(e->GetRawText(), "1_.4_");

  auto c = NewStandalone<TqzInplaceMaskEdit>();
  c->SetEditMask(">LL<ll");
  c->PlaceCaret(0);
  Type(*c, "abcd");
  EXPECT_EQ(c->GetRawText(), "ABcd");
}

TEST_F(QzMask, DeletingBackspaceAndNavigation) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("99/99;1;_");
  e->SetEditValue(Variant(String("12.34")));
  e->PlaceCaret(3);
  // Backspace blanks the editable position before the caret, skipping the literal.
  Key(*e, VK_BACK);
  EXPECT_EQ(e->GetRawText(), "1_.34");
  EXPECT_EQ(e->CaretPos(), 1);
  Key(*e, VK_RIGHT);
  EXPECT_EQ(e->CaretPos(), 3) << "Right skips the literal";
  Key(*e, VK_DELETE);
  EXPECT_EQ(e->GetRawText(), "1_._4");
  EXPECT_EQ(e->CaretPos(), 3);
  Key(*e, VK_LEFT);
  EXPECT_EQ(e->CaretPos(), 1);
  Key(*e, VK_END);
  EXPECT_EQ(e->CaretPos(), 5);
  Key(*e, VK_HOME);
  EXPECT_EQ(e->CaretPos(), 0);
  Key(*e, VK_BACK);
  EXPECT_EQ(e->GetRawText(), "1_._4") << "nothing before the first position";
  e->SelectAll();
  Key(*e, VK_DELETE);
  EXPECT_EQ(e->GetRawText(), "__.__");
}

TEST_F(QzMask, PasteEntersPositionByPositionAndValidates) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("99/99;1;_");
  e->PlaceCaret(0);
  int validations = 0;
  e->SetOnValidate(TqzEditValidateEvent::Function([&](TObject*, String&, bool&) { ++validations; }, &validations));
  Clipboard()->SetAsText("12a4");
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->GetRawText(), "12._4");
  EXPECT_TRUE(e->GetModified());
  EXPECT_EQ(validations, 1);
  // Escape goes back to the text before the paste.
  e->Undo();
  EXPECT_EQ(e->GetRawText(), "__.__");
}

TEST_F(QzMask, IncompleteTextRaisesTheMaskErrorOrRestoresWhileClosing) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("00/00;1;_");
  e->SetEditValue(Variant(String("12.34")));
  e->Perform(CM_ENTER);
  e->PlaceCaret(3);
  Key(*e, VK_DELETE);
  ASSERT_EQ(e->GetRawText(), "12._4");
  try {
    e->ValidateEdit();
    ADD_FAILURE() << "no exception";
  } catch (const EDBEditError& err) {
    EXPECT_STREQ(err.what(), "Ungültiger Eingabewert. Mit der Taste ESC machen Sie die Änderungen rückgängig.");
  }
  EXPECT_EQ(e->CaretPos(), 3) << "the caret goes to the first empty required position";
  EXPECT_EQ(BeepSink().Beeps(), (std::vector<UINT>{0}));
  e->SetClosing(true);
  EXPECT_NO_THROW(e->ValidateEdit());
  EXPECT_EQ(e->GetRawText(), "12.34") << "the host closing the editor restores the activation value";
}

TEST_F(QzMask, ContextMenuDeleteBlanksTheWholeText) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("99/99;1;_");
  e->SetEditValue(Variant(String("12.34")));
  e->Perform(CM_ENTER);
  e->SetSelRange(0, 2);
  TPopupMenu* menu = e->EditMenu();
  menu->Items()->Items(6)->Click();
  EXPECT_EQ(e->GetRawText(), "__.__");
  EXPECT_TRUE(e->GetModified());
  Key(*e, VK_ESCAPE);
  EXPECT_EQ(e->GetRawText(), "12.34") << "Escape undoes it";
}

TEST_F(QzMask, TypingOnALeadingLiteralGoesToTheNextEditablePosition) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("(999)000-0000;0; ");
  e->Perform(CM_ENTER);
  Key(*e, VK_HOME);
  ASSERT_EQ(e->CaretPos(), 0) << "Home stands on the opening bracket";
  Type(*e, "5551234567");
  EXPECT_EQ(e->GetRawText(), "(555)123-4567");
  EXPECT_TRUE(BeepSink().Beeps().empty());
  // The literal itself typed on its run still just steps past it.
  e->PlaceCaret(0);
  Type(*e, "(9");
  EXPECT_EQ(e->GetRawText(), "(955)123-4567");
  EXPECT_TRUE(BeepSink().Beeps().empty());
}

TEST_F(QzMask, ShiftArrowsSelectEitherWay) {
  struct Case {
    int caret;
    std::vector<Word> keys;
    int selStart, selEnd, caretAt;
  } cases[] = {
      {3, {VK_LEFT}, 2, 3, 2},                   // leftwards, over the literal
      {4, {VK_LEFT, VK_LEFT, VK_LEFT}, 1, 4, 1},
      {1, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, 1, 4, 4},
      {4, {VK_LEFT, VK_LEFT, VK_RIGHT}, 3, 4, 3},  // shrinks back at the moving end
      {1, {VK_RIGHT, VK_LEFT}, 1, 2, 1},         // back at the anchor: the caret mark again
  };
  for (const Case& c : cases) {
    auto e = NewStandalone<TqzInplaceMaskEdit>();
    e->SetEditMask("99/99;1;_");
    e->SetEditValue(Variant(String("12.34")));
    e->PlaceCaret(c.caret);
    SetKeyState(VK_SHIFT, true);
    for (Word k : c.keys) e->Perform(WM_KEYDOWN, k, 0);
    SetKeyState(VK_SHIFT, false);
    Integer s = 0, end = 0;
    e->GetSelRange(s, end);
    EXPECT_EQ(s, c.selStart) << "from " << c.caret;
    EXPECT_EQ(end, c.selEnd) << "from " << c.caret;
    EXPECT_EQ(e->TextControl().CaretIndex(), c.caretAt) << "from " << c.caret;
  }
}

TEST_F(QzMask, AMouseDraggedSelectionSurvivesTheRelease) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new TqzInplaceMaskEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 150, 24);
  e->SetTextControl(std::make_unique<TTextModel>(false));
  e->SetEditMask("99/99;1;_");
  e->SetEditValue(Variant(String("12.34")));
  form.Show();
  Application->ProcessMessages();
  // The model places 8 pixels a character.
  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 4));
  e->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(33, 4));
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(33, 4));
  Integer s = 0, end = 0;
  e->GetSelRange(s, end);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(e->CaretPos(), 4);
  Type(*e, "9");
  EXPECT_EQ(e->GetRawText(), "19._4") << "typing replaces the dragged selection";
  // A plain click still places the caret on one character.
  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 4));
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_EQ(e->GetSelLength(), 1);
}

TEST_F(QzMask, CutBlanksOnlyTheSelection) {
  for (const bool shiftDelete : {false, true}) {
    auto e = NewStandalone<TqzInplaceMaskEdit>();
    e->SetEditMask("99/99;1;_");
    e->SetEditValue(Variant(String("12.34")));
    e->Perform(CM_ENTER);
    e->SetSelRange(0, 1);
    if (shiftDelete) {
      SetKeyState(VK_SHIFT, true);
      e->Perform(WM_KEYDOWN, VK_DELETE, 0);
      SetKeyState(VK_SHIFT, false);
    } else {
      Key(*e, 'X', true);
    }
    EXPECT_EQ(Clipboard()->AsText(), "1");
    EXPECT_EQ(e->GetRawText(), "_2.34") << (shiftDelete ? "Shift+Del" : "Ctrl+X");
    EXPECT_TRUE(e->GetModified());
    Key(*e, VK_ESCAPE);
    EXPECT_EQ(e->GetRawText(), "12.34") << "Escape undoes the cut";
  }
}

// ---------------------------------------------------------------------------
// Text editor
// ---------------------------------------------------------------------------

TEST(QzTextEdit, ContextMenuEnableTable) {
  struct Case {
    const char* name;
    String text;
    int selStart, selEnd;
    bool readOnly;
    WideChar password;
    bool clipboard;
    bool enabled[9];
  } cases[] = {
      {"empty", "", 0, 0, false, 0, false, {false, false, true, false, false, false, false, true, false}},
      {"selection", "abcd", 1, 3, false, 0, true, {false, false, true, true, true, true, true, true, true}},
      {"all selected", "abcd", 0, 4, false, 0, false, {false, false, true, true, true, false, true, true, false}},
      {"read-only", "abcd", 1, 3, true, 0, true, {false, false, true, false, true, false, false, true, true}},
      {"password", "abcd", 1, 3, false, '*', true, {false, false, true, false, false, true, true, true, true}},
  };
  for (const auto& c : cases) {
    auto e = NewStandalone<TqzInplaceTextEdit>();
    e->SetEditValue(Variant(c.text));
    e->SetReadOnlyExplicit(c.readOnly);
    e->SetPasswordChar(c.password);
    if (c.clipboard) Clipboard()->SetAsText("x");
    else Clipboard()->Clear();
    e->SetSelRange(c.selStart, c.selEnd);
    e->UpdateEditMenu();
    TPopupMenu* menu = e->EditMenu();
    ASSERT_EQ(menu->Items()->Count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(menu->Items()->Items(i)->Enabled(), c.enabled[i]) << c.name << " item " << i;
  }
  auto e = NewStandalone<TqzInplaceTextEdit>();
  TPopupMenu* menu = e->EditMenu();
  const char* captions[] = {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"};
  const NativeInt tags[] = {-1, -2, std::numeric_limits<int>::max(), -3, -4, -5, -6, std::numeric_limits<int>::max(), -7};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(menu->Items()->Items(i)->Caption(), captions[i]);
    EXPECT_EQ(menu->Items()->Items(i)->Tag(), tags[i]);
  }
}

TEST(QzTextEdit, UndoRedoAndValueLoads) {
  auto e = NewStandalone<TqzInplaceTextEdit>();
  Type(*e, "ab");
  EXPECT_TRUE(e->CanUndoText());
  e->UndoText();
  EXPECT_TRUE(e->CanRedoText());
  e->RedoText();
  EXPECT_EQ(e->Text(), "ab");
  e->SetEditValue(Variant(String("new")));
  EXPECT_FALSE(e->CanUndoText()) << "a value load empties the undo history";
  e->UpdateEditMenu();
  EXPECT_FALSE(e->EditMenu()->Items()->Items(0)->Enabled());
}

TEST(QzTextEdit, CharCaseMaxLengthAndSelectionBuffer) {
  auto e = NewStandalone<TqzInplaceTextEdit>();
  e->SetCharCase(ecUpperCase);
  Type(*e, "a");
  EXPECT_EQ(e->Text(), "A");
  e->SetCharCase(ecNormal);
  e->SetEditValue(Variant(String("abc")));
  e->SetModified(true);
  e->SetSelRange(1, 2);
  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(e->Text(), "ABC");
  EXPECT_TRUE(e->GetModified());
  EXPECT_EQ(e->GetSelStart(), 1);
  EXPECT_EQ(e->GetSelLength(), 1);
  e->SetMaxLength(-5);
  EXPECT_EQ(e->MaxLength(), 0);
  e->SetEditValue(Variant(String("äöü")));
  e->SetSelRange(0, -1);
  char buf[4];
  EXPECT_EQ(e->GetSelTextBuf(buf, 4), 2) << "a character is never cut";
  EXPECT_STREQ(buf, "Ä") << "the loaded value follows the character case";
}

// ---------------------------------------------------------------------------
// Painting through the editor class
// ---------------------------------------------------------------------------

namespace {

struct Image {
  TBitmap bmp;
  Image(int w, int h) {
    bmp.SetSize(w, h);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(bmp.Canvas()->Handle(), TRect(0, 0, w, h), white);
    DeleteObject(white);
  }
  // Columns holding dark pixels (text) inside the rectangle.
  std::pair<int, int> InkColumns(const TRect& r) {
    int left = 10000, right = -1;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if ((ColorToRGB(bmp.Canvas()->Pixels(x, y)) & 0xFF) < 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return {left, right};
  }
};

}  // namespace

TEST(QzCellPainting, TextCellThroughTheClass) {
  TqzInplaceEditClass cls = TqzInplaceTextEdit::StaticClass();
  std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
  auto* d = dynamic_cast<TqzTextEditViewData*>(data.get());
  ASSERT_NE(d, nullptr);
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  d->Bounds = TRect(0, 0, 120, 24);
  d->BorderStyle = xbsNone;
  d->Brush = CreateSolidBrush(RGB(255, 255, 0));
  d->BackColor = RGB(255, 255, 0);
  d->FontHandle = font.Handle();
  d->FontColor = RGB(0, 0, 0);
  d->Value = Variant(String("Hello"));
  d->TextOffsets = TRect(2, 1, 3, 0);
  d->Layout = 1;
  Image img(120, 24);
  cls->Draw(img.bmp.Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_EQ(ColorToRGB(img.bmp.Canvas()->Pixels(3, 3)), RGB(255, 255, 0)) << "the content is filled";
  const auto ink = img.InkColumns(TRect(0, 0, 120, 24));
  ASSERT_GE(ink.second, ink.first);
  // Content starts at 2, the text 1 + 2 further in.
  EXPECT_GE(ink.first, 5);
  EXPECT_LE(ink.first, 7);

  // A password cell shows one password character per character.
  d->PasswordChar = '*';
  d->DrawLength = 0;
  d->Value = Variant(String("abc"));
  Image pw(120, 24);
  cls->Draw(pw.bmp.Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_EQ(VarToStr(d->Value), "***");
  d->Value = Variant(String());
  d->DrawLength = 0;
  Image none(120, 24);
  cls->Draw(none.bmp.Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_LT(none.InkColumns(TRect(0, 0, 120, 24)).second, 0) << "an empty value shows nothing";
  DeleteObject(d->Brush);

  // Measuring only.
  d->MeasureOnly = true;
  d->Value = Variant(String("Hello"));
  d->DrawLength = 0;
  d->Layout = 0;
  cls->DrawContent(none.bmp.Canvas()->Handle(), TRect(2, 2, 118, 22), false, d);
  EXPECT_GT(d->MeasuredLineHeight, 0);
  EXPECT_EQ(d->MeasuredLineCount, d->MeasuredHeight / d->MeasuredLineHeight);
}

TEST_F(QzMask, MaskedCellFromAnEditorsViewData) {
  TqzInplaceMaskEdit edit(nullptr);
  edit.SetTextControl(std::make_unique<TTextModel>(false));
  edit.SetEditMask("99/99;1;_");
  edit.SetEditValue(Variant(String("12.34")));
  edit.Font()->SetName("Arial");
  edit.Font()->SetSize(10);
  edit.SetBounds(0, 0, 120, 24);
  std::unique_ptr<TqzEditViewData> d(edit.CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "12.34");
  EXPECT_TRUE(d->IsTextEditor);
  EXPECT_FALSE(d->OwnFocusRect);
  Image img(120, 24);
  edit.ClassType()->Draw(img.bmp.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  const auto ink = img.InkColumns(TRect(2, 2, 118, 22));
  EXPECT_GE(ink.first, 3);
  EXPECT_GT(ink.second - ink.first, 15) << "five characters were drawn";
  EXPECT_FALSE(edit.ClassType()->DrawContent(img.bmp.Canvas()->Handle(), TRect(2, 2, 118, 22), true, d.get()))
      << "a live text editor paints its own text";
}

// ---------------------------------------------------------------------------
// A live editor on the offscreen platform
// ---------------------------------------------------------------------------

TEST_F(QzMask, LiveMaskEditorOnAFormTakesKeys) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* edit = new TqzInplaceMaskEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetEditMask("00:00;1;_");
  form.Show();
  Application->ProcessMessages();
  ASSERT_TRUE(edit->HandleAllocated());
  edit->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->GetRawText(), "__:__");
  for (const char* k : {"1", "2", "3", "4"}) {
    InputKey(static_cast<Word>(k[0]), true, k);
    Application->ProcessMessages();
    InputKey(static_cast<Word>(k[0]), false);
    Application->ProcessMessages();
  }
  EXPECT_EQ(edit->GetRawText(), "12:34");
  InputKey(VK_BACK, true);
  Application->ProcessMessages();
  InputKey(VK_BACK, false);
  Application->ProcessMessages();
  EXPECT_EQ(edit->GetRawText(), "12:3_");
  // Standalone: Enter validates, which refuses the incomplete time.
  EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
  const LRESULT code = edit->Perform(WM_GETDLGCODE);
  EXPECT_FALSE(code & DLGC_WANTTAB) << "Tab moves the focus away from a standalone editor";
}

// Real keys on live editors: the text editor deletes with the Backspace
// character, so an OnKeyPress that refuses it keeps the text, and Ctrl+Backspace
// takes a word; the masked editor deletes one position on either key and never
// types the character of Ctrl+Backspace into a position that takes any.
TEST_F(QzMask, LiveEditorsDeleteOnTheBackspaceCharacterUnlessRefused) {
  struct Case {
    const char* mask;  // empty: the text editor
    const char* text;  // the caret goes to its end
    bool ctrl, refuse;
    const char* result;
  } cases[] = {
      {"", "eins zwei", false, false, "eins zwe"}, {"", "eins zwei", false, true, "eins zwei"},
      {"", "eins zwei", true, false, "eins "},     {"", "eins zwei", true, true, "eins zwei"},
      {"ccc;1;_", "abc", false, false, "ab_"},     {"ccc;1;_", "abc", true, false, "ab_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " " << c.text << (c.ctrl ? " ctrl" : "") << (c.refuse ? " refused" : ""));
    TForm form(Application);
    form.SetBounds(100, 100, 300, 200);
    TqzInplaceTextEdit* edit = *c.mask ? new TqzInplaceMaskEdit(&form) : new TqzInplaceTextEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 150, 24);
    if (*c.mask) static_cast<TqzInplaceMaskEdit*>(edit)->SetEditMask(c.mask);
    edit->SetOnKeyPress(TKeyPressEvent::Function(
        [&](TObject*, WideChar& key) {
          if (c.refuse) key = 0;
        },
        &form));
    form.Show();
    Application->ProcessMessages();
    edit->SetFocus();
    Application->ProcessMessages();
    edit->SetEditValue(Variant(String(c.text)));
    for (const bool down : {true, false}) {
      InputKey(VK_END, down);
      Application->ProcessMessages();
    }
    if (c.ctrl) InputKey(VK_CONTROL, true);
    InputKey(VK_BACK, true);
    Application->ProcessMessages();
    InputKey(VK_BACK, false);
    if (c.ctrl) InputKey(VK_CONTROL, false);
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), c.result);
  }
}

TEST_F(QzMask, ReEnteringAfterARefusalKeepsTheCaretAndUnmaskingKeepsTheValue) {
  auto e = NewStandalone<TqzInplaceMaskEdit>();
  e->SetEditMask("00/00;1;_");
  e->SetEditValue(Variant(String("12.34")));
  e->Perform(CM_ENTER);
  EXPECT_EQ(e->GetSelLength(), 5) << "entering by keyboard selects everything";
  e->PlaceCaret(3);
  Key(*e, VK_DELETE);
  EXPECT_THROW(e->ValidateEdit(), EDBEditError);
  EXPECT_THROW(e->Perform(CM_EXIT), EDBEditError) << "leaving is refused as well";
  e->Perform(CM_ENTER);
  EXPECT_EQ(e->GetSelStart(), 3) << "back after the error, the caret stays on the empty position";
  EXPECT_EQ(e->GetSelLength(), 1);

  e->SetEditMask("");
  EXPECT_FALSE(e->HasMask());
  EXPECT_EQ(e->Text(), "12. 4") << "the value text of the old mask, blanks as spaces";
}

TEST_F(QzMask, MaskedEditorsRefuseDroppedText) {
  auto plain = NewStandalone<TqzInplaceTextEdit>();
  EXPECT_TRUE(plain->DropText("ab", TPoint(0, 0)));
  EXPECT_EQ(plain->Text(), "ab");
  auto masked = NewStandalone<TqzInplaceMaskEdit>();
  masked->SetEditMask("00;1;_");
  EXPECT_FALSE(masked->DropText("12", TPoint(0, 0)));
  EXPECT_EQ(masked->GetRawText(), "__");
}

TEST(QzTextEdit, ContextMenuPlacesAtTheCaretAndYieldsToAParentsMenu) {
  TScriptedMenuService menus;
  SetMenuService(&menus);
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* panel = new TCustomqzContainer(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 300, 200);
  auto* edit = new TqzInplaceTextEdit(&form);
  edit->SetParent(panel);
  edit->SetBounds(10, 10, 60, 24);
  edit->SetTextControl(std::make_unique<TTextModel>(false));
  form.Show();
  Application->ProcessMessages();
  edit->SetEditValue(Variant(String("a rather long text beyond the right edge")));
  edit->MoveCaretToEnd();

  // The keyboard form: the caret's position, held inside the client width.
  menus.Choose("Select All");
  edit->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  ASSERT_EQ(menus.Popups().size(), 1u);
  const TPoint caret = edit->TextControl().PosFromChar(edit->TextControl().CaretIndex());
  EXPECT_EQ(menus.Popups()[0].Pos, edit->ClientToScreen(TPoint(std::min(caret.X, edit->ClientWidth()), caret.Y)));
  EXPECT_EQ(menus.Popups()[0].Captions.front(), "&Undo");
  Application->ProcessMessages();
  EXPECT_EQ(edit->GetSelLength(), edit->GetTextLength()) << "the chosen item ran";

  // A point outside the client area shows nothing.
  edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(menus.Popups().size(), 1u);

  // The menu key and Shift+F10 ask in the keyboard form: the menu opens at the caret.
  edit->Perform(WM_KEYDOWN, VK_APPS, 0);
  SetKeyState(VK_SHIFT, true);
  edit->Perform(WM_SYSKEYDOWN, VK_F10, 0);
  SetKeyState(VK_SHIFT, false);
  ASSERT_EQ(menus.Popups().size(), 3u);
  EXPECT_EQ(menus.Popups()[1].Pos, menus.Popups()[0].Pos);
  EXPECT_EQ(menus.Popups()[2].Pos, menus.Popups()[0].Pos);
  Application->ProcessMessages();

  // A parent with a menu of its own: the editor never shows its own.
  TPopupMenu parentMenu(&form);
  parentMenu.Items()->Add(NewItem("Parent", 0, false, true, nullptr));
  panel->SetPopupMenu(&parentMenu);
  const TPoint inside = edit->ClientToScreen(TPoint(5, 5));
  const size_t before = menus.Popups().size();
  edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y));
  for (size_t i = before; i < menus.Popups().size(); ++i) EXPECT_NE(menus.Popups()[i].Menu, edit->EditMenu());
  SetMenuService(nullptr);
}

// The live editor places its text as the cell does: at the right for
// right-justified values, in the middle for centred ones.
TEST(QzTextEdit, LiveEditorsAlignTheirText) {
  // The text widget keeps a document margin of a few pixels.
  for (const bool model : {false, true}) {
    for (const TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
      SCOPED_TRACE(testing::Message() << (model ? "model " : "widget ") << int(alignment));
      TForm form(Application);
      form.SetBounds(100, 100, 300, 200);
      auto* edit = new TqzInplaceTextEdit(&form);
      edit->SetParent(&form);
      edit->SetBounds(10, 10, 200, 24);
      if (model) edit->SetTextControl(std::make_unique<TTextModel>(false));
      edit->SetAlignment(alignment);
      form.Show();
      Application->ProcessMessages();
      edit->SetEditValue(Variant(String("Maß")));
      const TRect rect = edit->TextControl().GetRect();
      const int first = edit->TextControl().PosFromChar(0).X;
      const int end = edit->TextControl().PosFromChar(3).X;
      ASSERT_GT(end, first);
      switch (alignment) {
        case taLeftJustify: EXPECT_LE(first - rect.Left, 5); break;
        case taRightJustify: EXPECT_LE(rect.Right - end, 5); break;
        case taCenter: EXPECT_LE(std::abs((first - rect.Left) - (rect.Right - end)), 3); break;
      }
      // A click lands on the character drawn there.
      edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(end + 1, rect.Top + 4));
      edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(end + 1, rect.Top + 4));
      EXPECT_EQ(edit->GetSelStart(), 3);
    }
  }
}

TEST(QzTextEdit, ThePressInTheSelectionBarSelectsTheLineAndHideSelectionReachesTheText) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* edit = new TqzInplaceTextEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 200, 24);
  edit->SetTextControl(std::make_unique<TTextModel>(false));
  form.Show();
  Application->ProcessMessages();
  edit->SetEditValue(Variant(String("Grüße")));
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 8));
  edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 8));
  EXPECT_EQ(edit->GetSelLength(), 0) << "without the bar a press places the caret";
  edit->SetSelectionBar(true);
  ASSERT_GE(edit->TextControl().GetRect().Left, 8);
  edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 8));
  edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 8));
  EXPECT_EQ(edit->GetSelStart(), 0);
  EXPECT_EQ(edit->GetSelLength(), 5) << "the bar selects the whole line";

  EXPECT_TRUE(edit->TextControl().HideSelection());
  edit->SetHideSelection(false);
  EXPECT_FALSE(edit->TextControl().HideSelection());
  edit->SetTextControl(std::make_unique<TTextModel>(false));
  EXPECT_FALSE(edit->TextControl().HideSelection()) << "carried to a new text interface";
}
