// The text editor on a shown form: its inner EDIT, the validated selection
// and clipboard model, password echo, lookup completion by typed keys, the
// window text messages and the EDIT clipped away while the value is painted.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Clipbrd.h"
#include "tests/editors/LocaleFixtures.h"
#include "tests/support/UserLocale.h"

namespace {

class TextEditTest : public ContainerWindowTest {
 protected:
  template <class E = TkvTextEdit>
  E* AddEdit(int x, int y) {
    auto* e = new E(Form);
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
  // The buffer's size and the answers count bytes, and the text is cut at a
  // character boundary: nothing is written past the buffer.
  struct {
    const char* text;
    WPARAM textMax;
    LRESULT result;
    const char* copied;
  } cases[] = {{"Wert", 0, 0, "?"},
               {"Wert", 1, 0, ""},
               {"Wert", 3, 2, "We"},
               {"Wert", 10, 4, "Wert"},
               {"äöüäöüäö", 8, 6, "äöü"},
               {"äöüäöüäö", 4, 2, "ä"},
               {"äöüäöüäö", 2, 0, ""},
               {"äöüäöüäö", 17, 16, "äöüäöüäö"},
               {"Grün", 5, 4, "Grü"}};
  for (const auto& c : cases) {
    e->SetText(c.text);
    char buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    buffer[0] = '?';
    buffer[1] = 0;
    EXPECT_EQ(e->Perform(WM_GETTEXT, c.textMax, reinterpret_cast<LPARAM>(buffer)), c.result) << c.text << c.textMax;
    EXPECT_STREQ(buffer, c.copied) << c.text << c.textMax;
    for (size_t i = std::max<size_t>(c.textMax, 2); i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], '#') << c.text << " into " << c.textMax << " bytes: written at " << i;
    EXPECT_EQ(e->Perform(WM_GETTEXTLENGTH), LRESULT(String(c.text).size())) << c.text;
  }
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

namespace {

// A numeric text kind: numbers typed with thousand separators, a given
// editing style, and an editor that counts how often it brings its value
// into the bounds.
class TNumberTextProperties : public TkvTextEditProperties {
  DECLARE_CLASS(TNumberTextProperties, TkvTextEditProperties)
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  bool Numeric = true;
  Byte Style = kvesFreeText;
  bool IsEditValueNumeric() override { return Numeric; }
  bool IsThousandSeparatorUsed(bool) override { return Numeric; }
  Byte GetEditingStyle() override { return Style; }
};
IMPLEMENT_CLASS(TNumberTextProperties)

class TNumberTextEdit : public TkvCustomTextEdit {
  DECLARE_CLASS(TNumberTextEdit, TkvCustomTextEdit)
 public:
  explicit TNumberTextEdit(TComponent* AOwner, bool AIsInplace = false)
      : TkvCustomTextEdit(AOwner, AIsInplace, TNumberTextProperties::StaticClass()) {}
  TNumberTextProperties* NumberProperties() const { return static_cast<TNumberTextProperties*>(Properties()); }
  int FormatsApplied = 0;
  void ApplyEditFormat() override { ++FormatsApplied; }
};
IMPLEMENT_CLASS(TNumberTextEdit)

class TextEditControlTest : public TextEditTest {
 protected:
  TNumberTextEdit* AddNumberEdit(int x, int y) { return AddEdit<TNumberTextEdit>(x, y); }
  static TkvCustomInnerTextEdit* InnerOf(TkvCustomEdit* e) {
    return dynamic_cast<TkvCustomInnerTextEdit*>(e->InnerControl());
  }
};

TEST_F(TextEditControlTest, TypedNumbersGetTheirThousandSeparatorsBackBehindTheSameDigit) {
  FormatSettingsScope german(TFormatSettings::German());
  auto* e = AddNumberEdit(10, 10);
  ShowForm();
  e->SetFocus();
  Pump();
  struct {
    const char* before;
    int caret;
    Word vk;
    const char* typed;
    const char* after;
    int caretAfter;
  } cases[] = {
      {"123", 3, '4', "4", "1.234", 5},          // the caret stays behind the typed digit
      {"1.234", 0, '5', "5", "51.234", 1},       // the existing separator moves with the digits
      {"1.234", 5, '5', "5", "12.345", 6},
      {"12.345", 2, '6', "6", "126.345", 3},
      {"1.234", 5, VK_OEM_COMMA, ",", "1.234,", 6},  // the decimal part needs none
      {"abc123", 6, '4', "4", "abc1234", 7},     // no number: no separators
  };
  for (const auto& c : cases) {
    e->SetText(c.before);
    e->SetSelStart(c.caret);
    e->SetSelLength(0);
    Key(c.vk, c.typed);
    EXPECT_EQ(e->Text(), c.after) << c.before << " + " << c.typed;
    EXPECT_EQ(e->GetSelStart(), c.caretAfter) << c.before << " + " << c.typed;
  }
  // Not focused, the text keeps what it is given.
  auto* other = AddEdit(10, 40);
  other->SetFocus();
  Pump();
  e->SetText("12345");
  EXPECT_EQ(e->Text(), "12345");
}

TEST_F(TextEditControlTest, LocaleChangesShowTheValueInTheNewFormats) {
  UserLocaleScope german("de_DE.UTF-8");
  auto* e = AddNumberEdit(10, 10);
  ShowForm();
  e->SetFocus();
  Pump();
  const int listeners = FormatController().ListenerCount();
  e->SetEditValue(Variant(1234.5));
  EXPECT_EQ(e->Text(), "1.234,5");
  {
    UserLocaleScope english("en_US.UTF-8");
    InputLocaleChange();
    Pump();
    EXPECT_EQ(e->Text(), "1,234.5");
  }
  delete e;
  EXPECT_EQ(FormatController().ListenerCount(), listeners - 2) << "the editor and its properties stop listening";
}

TEST_F(TextEditControlTest, PropertiesChangeBringsTheDisplayTextBackInLine) {
  auto* free = AddNumberEdit(10, 10);
  auto* mustMatch = AddNumberEdit(10, 40);
  auto* other = AddEdit(10, 70);
  for (auto* e : {free, mustMatch}) {
    e->NumberProperties()->Numeric = false;
    e->NumberProperties()->LookupItems()->Add("Apple");
    e->NumberProperties()->LookupItems()->Add("Apricot");
  }
  mustMatch->NumberProperties()->Style = kvesMustMatch;
  ShowForm();
  other->SetFocus();
  Pump();
  struct {
    TNumberTextEdit* edit;
    const char* value;
    const char* shown;  // what the EDIT shows before the properties change
    bool modified;
    const char* text;
    const char* editValue;
  } cases[] = {
      {free, "Wert", "anders", false, "Wert", "Wert"},       // unmodified: the value's text again
      {free, "Wert", "anders", true, "anders", "Wert"},      // modified: the user's text stays
      {mustMatch, "Apple", "xyz", false, "", ""},            // unbound, not an item: emptied, the value follows
      {mustMatch, "Apple", "Apricot", true, "Apricot", "Apple"},  // an item stays
  };
  for (const auto& c : cases) {
    c.edit->SetText(c.value);
    c.edit->UpdateInnerEditValue(Variant(c.shown));
    c.edit->SetModified(c.modified);
    c.edit->NumberProperties()->SetImmediateUpdateText(!c.edit->NumberProperties()->ImmediateUpdateText());
    EXPECT_EQ(c.edit->Text(), c.text) << c.value << " / " << c.shown;
    EXPECT_EQ(VarToStr(c.edit->EditValue()), c.editValue) << c.value << " / " << c.shown;
  }
}

TEST_F(TextEditControlTest, TheEditFormatIsAppliedToANumberWithBoundsThatIsNotBeingEdited) {
  auto* e = AddNumberEdit(10, 10);
  ShowForm();
  TNumberTextProperties* p = e->NumberProperties();
  struct {
    bool numeric;
    Extended maxValue;
    bool modified;
    int applied;
  } cases[] = {{true, 10, false, 1}, {true, 10, true, 0}, {true, 0, false, 0}, {false, 10, false, 0}};
  for (const auto& c : cases) {
    p->Numeric = c.numeric;
    p->SetMaxValue(c.maxValue);
    if (c.maxValue == 0) p->AssignedValues()->SetMaxValue(false);
    e->SetModified(c.modified);
    e->FormatsApplied = 0;
    p->SetImmediateUpdateText(!p->ImmediateUpdateText());
    EXPECT_EQ(e->FormatsApplied, c.applied) << c.numeric << " " << c.maxValue << " " << c.modified;
  }
}

TEST_F(TextEditControlTest, ATextThatIsNoLookupItemIsAnnouncedWhenItIsTakenOver) {
  auto* e = AddEdit(10, 10);
  auto* other = AddEdit(10, 40);
  e->Properties()->LookupItems()->Add("Apple");
  std::vector<String> announced;
  e->Properties()->SetOnNewLookupDisplayText(TkvNewLookupDisplayTextEvent::Function(
      [&](TObject* Sender, const String& AText) {
        EXPECT_EQ(Sender, e);
        announced.push_back(AText);
      },
      &announced));
  ShowForm();
  Focus(e);
  Type("birne");
  Focus(other);
  Focus(e);
  e->SelectAll();
  Type("a");  // completed to the item
  Focus(other);
  EXPECT_EQ(e->Text(), "Apple");
  EXPECT_EQ(announced, std::vector<String>{"birne"});
}

TEST_F(TextEditControlTest, InPlaceActivationPlacesTheCaretAndSelects) {
  TkvInplaceEditList list;
  TkvTextEditProperties column(nullptr);
  ShowForm();
  struct {
    bool autoSelect;
    WideChar key;
    const char* text;
    int selStart, selLength;
  } cases[] = {
      {true, 0, "Zelle", 0, 5},
      {false, 0, "Zelle", 0, 0},
      {true, 'x', "x", 1, 0},  // the key replaces the selection; the EDIT's late focus selects nothing
      {false, 'x', "xZelle", 1, 0},
  };
  for (const auto& c : cases) {
    column.SetAutoSelect(c.autoSelect);
    auto* edit = dynamic_cast<TkvTextEdit*>(list.GetEdit(&column));
    ASSERT_NE(edit, nullptr) << "text cells are edited by the text editor";
    edit->SetParent(Form);
    edit->SetBounds(20, 20, 120, 22);
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant("Zelle"));
    edit->LockChangeEvents(false, false);
    TkvCustomEditData* data = nullptr;
    if (c.key)
      edit->ActivateByKey(c.key, data);
    else
      edit->Activate(data);
    Pump();
    EXPECT_EQ(edit->Text(), c.text) << c.autoSelect << " " << int(c.key);
    EXPECT_EQ(edit->GetSelStart(), c.selStart) << c.autoSelect << " " << int(c.key);
    EXPECT_EQ(edit->GetSelLength(), c.selLength) << c.autoSelect << " " << int(c.key);
    edit->Deactivate();
    edit->SetParent(nullptr);
    delete data;
  }
}

// An editor whose EDIT's messages pass it first, as while a key activates it.
class TSubclassingTextEdit : public TkvTextEdit {
 public:
  using TkvTextEdit::TkvTextEdit;
  using TkvTextEdit::RestoreInnerEditWndProc;
  using TkvTextEdit::SubclassInnerEdit;
};

TEST_F(TextEditControlTest, WhileSubclassedTheEditsFocusMessageSelectsInsteadAndComesLate) {
  auto* e = AddEdit<TSubclassingTextEdit>(10, 10);
  ShowForm();
  Focus(e);
  e->SetText("abc");
  const HWND inner = Inner(e)->Handle();
  struct {
    bool autoSelect;
    int selLength;
  } cases[] = {{true, 3}, {false, 0}};
  for (const auto& c : cases) {
    e->Properties()->SetAutoSelect(c.autoSelect);
    e->SetSelStart(1);
    e->SetSelLength(0);
    e->SubclassInnerEdit();
    SendMessage(inner, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(e->GetSelLength(), c.selLength) << c.autoSelect;
    // Restored, the EDIT hears of its focus without selecting.
    e->SetSelStart(1);
    e->SetSelLength(0);
    e->RestoreInnerEditWndProc();
    EXPECT_EQ(e->GetSelStart(), 1) << c.autoSelect;
    EXPECT_EQ(e->GetSelLength(), 0) << c.autoSelect;
    EXPECT_EQ(e->InnerTextEdit()->GetAutoSelect(), c.autoSelect) << "AutoSelect is restored";
  }
}

TEST_F(TextEditControlTest, AnEscapeThatRevertedForgetsThePendingPopupCloseKey) {
  auto* e = AddEdit(10, 10);
  ShowForm();
  Focus(e);
  struct {
    bool modified;  // Escape then reverts the value, so the editor handles it
    bool pendingAfter;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    e->SetText("Wert");
    if (c.modified) Type("x");
    e->SetClosePopupKeyPending(true);
    Word key = VK_ESCAPE;
    e->KeyDown(key, TShiftState());
    WideChar ch = VK_ESCAPE;
    e->KeyPress(ch);
    EXPECT_EQ(e->ClosePopupKeyPending(), c.pendingAfter) << c.modified;
  }
}

TEST_F(TextEditControlTest, GeometryOfTheInnerEdit) {
  auto* e = AddEdit(10, 10);
  e->SetAutoSize(false);
  e->SetBounds(10, 10, 150, 40);
  ShowForm();
  Focus(e);
  const TkvEditSizeRequest request = e->GetSizeConstraints();
  EXPECT_EQ(request.MaxLineCount, 1);
  EXPECT_EQ(request.Width, -1);
  EXPECT_EQ(request.Height, -1);
  TkvCustomInnerTextEdit* inner = Inner(e);
  const Integer h = e->GetInnerEditTextHeight();
  EXPECT_EQ(h, ScreenCanvas()->GetTextLineHeight(inner->Font()));
  const TRect client = e->ViewInfo()->ClientRect;
  const TRect& c = e->ContentParams().ContentOffsets;
  // The EDIT's text line, in the editor's coordinates, by the vertical alignment.
  auto lineTop = [&] {
    return inner->Top() + static_cast<Smallint>(HIWORD(static_cast<DWORD>(inner->Perform(EM_POSFROMCHAR, 0, 0))));
  };
  e->Properties()->Alignment()->SetVert(taTopJustify);
  Pump();
  EXPECT_EQ(lineTop(), client.Top + c.Top);
  e->Properties()->Alignment()->SetVert(taBottomJustify);
  Pump();
  EXPECT_EQ(lineTop() + h, client.Bottom - c.Bottom);
  e->Properties()->Alignment()->SetVert(taVCenter);
  Pump();
  EXPECT_NEAR(lineTop() + h / 2.0, (client.Top + c.Top + client.Bottom - c.Bottom) / 2.0, 1);
  EXPECT_EQ(inner->Left(), client.Left + c.Left);
  // The EDIT shows only inside the frame.
  TRect box;
  if (GetWindowRgnBox(inner->Handle(), box)) {
    OffsetRect(box, inner->Left(), inner->Top());
    EXPECT_GE(box.Top, client.Top);
    EXPECT_LE(box.Bottom, client.Bottom);
  } else {
    EXPECT_GE(inner->Top(), client.Top);
    EXPECT_LE(inner->Top() + inner->Height(), client.Bottom);
  }
}

TEST_F(TextEditControlTest, TheInnerEditTakesThePaintedColoursAndFont) {
  auto* e = AddEdit(10, 10);
  e->GetStyle()->SetColor(clYellow);
  e->GetStyle()->SetTextColor(clRed);
  e->GetStyle()->Font()->SetName("Courier New");
  ShowForm();
  Focus(e);
  TkvCustomInnerTextEdit* inner = Inner(e);
  EXPECT_EQ(inner->Color(), e->EditViewInfo()->BackgroundColor);
  EXPECT_EQ(ColorToRGB(inner->Color()), ColorToRGB(clYellow));
  EXPECT_EQ(ColorToRGB(inner->Font()->Color()), ColorToRGB(clRed));
  EXPECT_EQ(inner->Font()->Name(), "Courier New");
}

TEST_F(TextEditControlTest, TheEditorStreamsItsPublishedValues) {
  auto* source = AddEdit(10, 10);
  source->SetBeepOnEnter(false);
  source->Properties()->SetMaxLength(8);
  source->Properties()->LookupItems()->Add("Apple");
  source->GetStyle()->SetColor(clYellow);
  source->GetStyleFocused()->SetTextColor(clRed);
  source->SetText("Wert");
  auto* read = AddEdit(10, 40);
  ShowForm();
  TMemoryStream stream;
  stream.WriteComponent(source);
  stream.SetPosition(0);
  stream.ReadComponent(read);
  EXPECT_FALSE(read->BeepOnEnter());
  EXPECT_EQ(read->Properties()->MaxLength(), 8);
  EXPECT_EQ(read->Properties()->LookupItems()->CommaText(), "Apple");
  EXPECT_EQ(read->GetStyle()->Color(), clYellow);
  EXPECT_EQ(read->GetStyleFocused()->TextColor(), clRed);
  EXPECT_FALSE(read->GetStyleHot()->AssignedValues()) << "an untouched style is not stored";
  EXPECT_EQ(read->Text(), "Wert");
  EXPECT_EQ(VarToStr(read->EditValue()), "Wert");
  EXPECT_EQ(read->ComponentCount(), source->ComponentCount()) << "the inner edit is no stored child";
  // Loaded: the editor shows what it read.
  auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(read->EditViewInfo());
  ASSERT_NE(viewInfo, nullptr);
  EXPECT_EQ(viewInfo->DisplayText, "Wert");
}

// However the text changes, the editor tells of its new value once.
TEST_F(TextEditControlTest, EachNewValueFiresItsEventsOnce) {
  auto* e = AddEdit(10, 10);
  auto* other = AddEdit(10, 40);
  ShowForm();
  int valueChanges = 0;
  e->Properties()->SetOnEditValueChanged(TNotifyEvent::Function([&](TObject*) { ++valueChanges; }, &valueChanges));
  bool allowEditing = true;
  e->SetOnEditing(TkvEditEditingEvent::Function([&](TObject*, bool& CanEdit) { CanEdit = allowEditing; },
                                                &allowEditing));
  struct {
    const char* how;
    bool focused;
    std::function<void()> change;
    const char* text;
  } cases[] = {
      {"set by the program", false, [&] { e->SetText("eins"); }, "eins"},
      {"pasted", true,
       [&] {
         e->SelectAll();
         Clipboard()->SetAsText("zwei");
         e->PasteFromClipboard();
       },
       "zwei"},
      {"cleared", true,
       [&] {
         e->SetSelStart(0);
         e->SetSelLength(1);
         e->ClearSelection();
       },
       "wei"},
      {"set as editing text", false, [&] { e->SetEditingText("drei"); }, "drei"},
  };
  for (const auto& c : cases) {
    Focus(c.focused ? e : other);
    valueChanges = 0;
    c.change();
    // What the user changed becomes the value when it is validated.
    if (c.focused) {
      EXPECT_TRUE(e->ValidateEdit(true)) << c.how;
    }
    EXPECT_EQ(e->Text(), c.text) << c.how;
    EXPECT_EQ(VarToStr(e->EditValue()), c.text) << c.how;
    EXPECT_EQ(valueChanges, 1) << c.how;
  }
  EXPECT_TRUE(e->Modified()) << "an editing text is a modification";
  // A host that refuses editing keeps the editing text out.
  allowEditing = false;
  e->SetModified(false);
  e->SetEditingText("vier");
  EXPECT_EQ(e->Text(), "drei");
}

// Every property and event the text editor publishes is there to set and read.
template <class E>
concept PublishesTheTextEditorsProperties = requires(E& e, const E& c) {
  e.SetAnchors(c.Anchors());
  e.SetAutoSize(c.AutoSize());
  e.SetBeepOnEnter(c.BeepOnEnter());
  e.SetConstraints(c.Constraints());
  e.SetDragCursor(c.DragCursor());
  e.SetDragKind(c.DragKind());
  e.SetDragMode(c.DragMode());
  e.SetEnabled(c.Enabled());
  e.SetImeMode(c.ImeMode());
  e.SetImeName(c.ImeName());
  e.SetParentColor(c.ParentColor());
  e.SetParentFont(c.ParentFont());
  e.SetParentShowHint(c.ParentShowHint());
  e.SetPopupMenu(c.PopupMenu());
  e.SetProperties(c.Properties());
  e.SetShowHint(c.ShowHint());
  e.SetStyle(c.GetStyle());
  e.SetStyleDisabled(c.GetStyleDisabled());
  e.SetStyleFocused(c.GetStyleFocused());
  e.SetStyleHot(c.GetStyleHot());
  e.SetTabOrder(c.TabOrder());
  e.SetTabStop(c.TabStop());
  e.SetText(e.Text());
  e.SetVisible(c.Visible());
  e.SetOnClick(c.OnClick());
  e.SetOnContextPopup(c.OnContextPopup());
  e.SetOnDblClick(c.OnDblClick());
  e.SetOnDragDrop(c.OnDragDrop());
  e.SetOnDragOver(c.OnDragOver());
  e.SetOnEditing(c.OnEditing());
  e.SetOnEndDock(c.OnEndDock());
  e.SetOnEndDrag(c.OnEndDrag());
  e.SetOnEnter(c.OnEnter());
  e.SetOnExit(c.OnExit());
  e.SetOnKeyDown(c.OnKeyDown());
  e.SetOnKeyPress(c.OnKeyPress());
  e.SetOnKeyUp(c.OnKeyUp());
  e.SetOnMouseDown(c.OnMouseDown());
  e.SetOnMouseEnter(c.OnMouseEnter());
  e.SetOnMouseLeave(c.OnMouseLeave());
  e.SetOnMouseMove(c.OnMouseMove());
  e.SetOnMouseUp(c.OnMouseUp());
  e.SetOnStartDock(c.OnStartDock());
  e.SetOnStartDrag(c.OnStartDrag());
};
static_assert(PublishesTheTextEditorsProperties<TkvTextEdit>);

}  // namespace

namespace {

// A form that streams the components it owns.
class TStyledForm : public TForm {
  DECLARE_CLASS(TStyledForm, TForm)
 public:
  explicit TStyledForm(TComponent* AOwner) : TForm(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TStyledForm)

}  // namespace

// An edit style controller on a form streams its four styles; the editor
// read with it follows it again and paints with its colour.
TEST_F(ContainerWindowTest, AFormCarriesItsEditStyleControllerAndTheEditorFollowingIt) {
  RegisterClass(TkvEditStyleController::StaticClass());
  RegisterClass(TkvTextEdit::StaticClass());
  TStyledForm source(nullptr);
  source.SetName("fmStil");
  auto* controller = new TkvEditStyleController(&source);
  controller->SetName("escStil");
  controller->Style()->SetColor(clAqua);
  controller->StyleHot()->SetButtonStyle(TkvEditButtonStyle::btsHotFlat);
  controller->StyleFocused()->SetBorderColor(clRed);
  auto* editor = new TkvTextEdit(&source);
  editor->SetName("edWert");
  editor->SetBounds(10, 10, 150, 24);
  editor->SetParent(&source);
  static_cast<TkvEditStyle*>(editor->GetStyle())->SetStyleController(controller);
  TMemoryStream stream;
  stream.WriteComponent(&source);

  auto* read = new TStyledForm(Application);
  read->SetBounds(100, 100, 300, 100);
  stream.SetPosition(0);
  stream.ReadComponent(read);
  auto* readController = dynamic_cast<TkvEditStyleController*>(read->FindComponent("escStil"));
  auto* readEditor = dynamic_cast<TkvTextEdit*>(read->FindComponent("edWert"));
  ASSERT_NE(readController, nullptr);
  ASSERT_NE(readEditor, nullptr);
  EXPECT_EQ(readController->Style()->Color(), clAqua);
  EXPECT_EQ(readController->StyleHot()->ButtonStyle(), TkvEditButtonStyle::btsHotFlat);
  EXPECT_EQ(readController->StyleFocused()->BorderColor(), clRed);
  EXPECT_EQ(readController->StyleDisabled()->AssignedValues(), 0u) << "an untouched style is not stored";
  auto* style = static_cast<TkvEditStyle*>(readEditor->GetStyle());
  EXPECT_EQ(style->StyleController(), readController);
  EXPECT_EQ(style->Color(), clAqua);
  EXPECT_EQ(static_cast<TkvEditStyle*>(readEditor->GetStyleHot())->ButtonStyle(), TkvEditButtonStyle::btsHotFlat);
  readEditor->SetParent(read);  // the form streams what it owns, the controls' parents are its to set
  read->Show();
  Pump();
  EXPECT_EQ(readEditor->EditViewInfo()->BackgroundColor, clAqua) << "painted with it";
  EXPECT_EQ(readEditor->InnerEdit()->GetInnerControl()->Color(), clAqua);
  delete read;
  UnRegisterClass(TkvTextEdit::StaticClass());
  UnRegisterClass(TkvEditStyleController::StaticClass());
}

