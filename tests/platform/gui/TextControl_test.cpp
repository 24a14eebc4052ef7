// The text interface run as one table of operations against the Qt
// implementation and the in-memory model, the edit messages of the window
// control (selection, undo chain, limit, case, password, line API, paste hook),
// and a window's text shown before and after its widget is made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TextControl.h"

namespace {

using TFactory = std::function<std::unique_ptr<ITextControl>(bool multiLine)>;

struct TRecorder final : ITextControlOwner {
  int changes = 0, selChanges = 0, maxText = 0;
  std::function<bool(const String&)> validate;
  bool ValidateTextChange(const String& t) override { return validate ? validate(t) : true; }
  void TextChanged() override { ++changes; }
  void SelectionChanged() override { ++selChanges; }
  void MaxTextReached() override { ++maxText; }
};

// One step of a case: an operation and, when Expect is set, the text and selection after it.
struct TStep {
  std::function<void(ITextControl&)> Op;
  const char* Text;  // nullptr: not checked
  int SelStart = -1;
  int SelLength = -1;
};

struct TCase {
  const char* Name;
  bool MultiLine;
  std::vector<TStep> Steps;
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"selection counts characters, not bytes",
       false,
       {{[](ITextControl& c) { c.SetText("Größe ändern"); }, "Größe ändern", 0, 0},
        {[](ITextControl& c) { c.SetSel(2, 5); }, nullptr, 2, 3},
        {[](ITextControl& c) { EXPECT_EQ(c.SelText(), "öße"); }, nullptr, 2, 3},
        {[](ITextControl& c) { c.ReplaceSel("ü", true); }, "Grü ändern", 3, 0},
        {[](ITextControl& c) { c.SetSel(-1, 0); }, nullptr, 3, 0},
        {[](ITextControl& c) { c.SetSel(100, -1); }, nullptr, 10, 0},
        {[](ITextControl& c) { c.SetSel(0, -1); }, nullptr, 0, 10},
        {[](ITextControl& c) { EXPECT_EQ(c.TextLength(), 10); }, nullptr}}},
      {"undo and redo chain",
       false,
       {{[](ITextControl& c) { c.SetText("abc"); }, "abc", 0, 0},
        {[](ITextControl& c) { EXPECT_FALSE(c.CanUndo()); c.SetSel(3, 3); c.ReplaceSel("d", true); }, "abcd", 4, 0},
        {[](ITextControl& c) { c.ReplaceSel("e", true); }, "abcde", 5, 0},
        {[](ITextControl& c) { c.SetSel(0, 2); c.ReplaceSel("X", true); }, "Xcde", 1, 0},
        {[](ITextControl& c) { EXPECT_TRUE(c.Undo()); }, "abcde", 0, 2},
        {[](ITextControl& c) { EXPECT_TRUE(c.Undo()); }, "abcd", 4, 0},
        {[](ITextControl& c) { EXPECT_TRUE(c.CanRedo()); EXPECT_TRUE(c.Redo()); }, "abcde", 5, 0},
        {[](ITextControl& c) { EXPECT_TRUE(c.Undo()); EXPECT_TRUE(c.Undo()); EXPECT_FALSE(c.Undo()); }, "abc", 3, 0},
        {[](ITextControl& c) { c.ReplaceSel("Z", true); EXPECT_FALSE(c.CanRedo()); }, "abcZ", 4, 0},
        {[](ITextControl& c) { c.EmptyUndoBuffer(); EXPECT_FALSE(c.CanUndo()); EXPECT_FALSE(c.Undo()); }, "abcZ"},
        {[](ITextControl& c) { c.ReplaceSel("1", true); c.ReplaceSel("2", false); EXPECT_FALSE(c.CanUndo()); },
         "abcZ12"}}},
      {"the first insertion into a text never set is undone",
       true,
       {{[](ITextControl& c) { EXPECT_FALSE(c.Undo()); c.SetText(""); c.ReplaceSel("ab", true); }, "ab", 2, 0},
        {[](ITextControl& c) { EXPECT_TRUE(c.Undo()); }, "", 0, 0},
        {[](ITextControl& c) { EXPECT_TRUE(c.Redo()); }, "ab", 2, 0},
        {[](ITextControl& c) { c.SetText(""); EXPECT_FALSE(c.CanUndo()); EXPECT_FALSE(c.Undo()); }, "", 0, 0}}},
      {"limit in characters, also across a line break",
       true,
       {{[](ITextControl& c) { c.SetMaxLength(5); c.SetText("äöü"); }, "äöü", 0, 0},
        {[](ITextControl& c) { c.SetSel(3, 3); c.ReplaceSel("xyz", true); }, "äöüxy", 5, 0},
        {[](ITextControl& c) { EXPECT_FALSE(c.ReplaceSel("q", true)); }, "äöüxy", 5, 0},
        {[](ITextControl& c) { c.SetSel(3, 5); c.ReplaceSel("\r\nk", true); }, "äöü\r\n", 5, 0},
        {[](ITextControl& c) { c.SetSel(4, 5); c.ReplaceSel("a\nb", true); }, "äöüa", 4, 0},
        {[](ITextControl& c) { c.SetMaxLength(2); c.SetSel(0, 0); EXPECT_FALSE(c.ReplaceSel("w", true)); },
         "äöüa"}}},
      {"case conversion of typed and present text",
       false,
       {{[](ITextControl& c) { c.SetText("Maße"); c.SetModified(true); c.SetSel(1, 3); }, "Maße", 1, 2},
        {[](ITextControl& c) { c.SetCharCase(ecLowerCase); EXPECT_TRUE(c.Modified()); }, "maße", 1, 2},
        {[](ITextControl& c) { c.ReplaceSel("ÄÖ", true); }, "mäöe", 3, 0},
        {[](ITextControl& c) { c.SetCharCase(ecUpperCase); }, nullptr},
        {[](ITextControl& c) { EXPECT_EQ(c.Text(), AnsiUpperCase("mäöe")); c.SetText("abc"); }, "ABC"}}},
      {"password mode masks outside queries and refuses copy",
       false,
       {{[](ITextControl& c) { c.SetText("geheim"); c.SetPasswordChar(U'●'); c.SelectAll(); }, "geheim", 0, 6},
        {[](ITextControl& c) {
           EXPECT_EQ(c.DisplayText(), "●●●●●●");
           EXPECT_FALSE(c.CanCopy());
           EXPECT_FALSE(c.CanCut());
         },
         nullptr},
        {[](ITextControl& c) { c.SetPasswordChar(0); EXPECT_TRUE(c.CanCopy()); EXPECT_EQ(c.DisplayText(), "geheim"); },
         nullptr}}},
      {"line API with CR LF and normalised breaks",
       true,
       {{[](ITextControl& c) { c.SetText("eins\nzwei\r\rdrei\r\n"); }, "eins\r\nzwei\r\n\r\ndrei\r\n", 0, 0},
        {[](ITextControl& c) {
           EXPECT_EQ(c.LineCount(), 5);
           EXPECT_EQ(c.LineIndex(0), 0);
           EXPECT_EQ(c.LineIndex(1), 6);
           EXPECT_EQ(c.LineIndex(2), 12);
           EXPECT_EQ(c.LineIndex(3), 14);
           EXPECT_EQ(c.LineIndex(4), 20);
           EXPECT_EQ(c.LineIndex(5), -1);
           EXPECT_EQ(c.LineLength(7), 4);
           EXPECT_EQ(c.LineLength(12), 0);
           EXPECT_EQ(c.GetLine(3), "drei");
           EXPECT_EQ(c.GetLine(4), "");
           EXPECT_EQ(c.LineFromChar(5), 0);
           EXPECT_EQ(c.LineFromChar(6), 1);
           EXPECT_EQ(c.LineFromChar(20), 4);
         },
         nullptr},
        {[](ITextControl& c) { c.SetSel(5, 5); }, nullptr, 4, 0},
        {[](ITextControl& c) { EXPECT_EQ(c.LineFromChar(-1), 0); c.SetSel(14, 16); c.ReplaceSel("x\ry", true); },
         "eins\r\nzwei\r\n\r\nx\r\nyei\r\n", 18, 0},
        {[](ITextControl& c) { EXPECT_EQ(c.LineIndex(-1), 17); EXPECT_EQ(c.GetLine(4), "yei"); }, nullptr}}},
      {"a long line comes back whole",
       true,
       {{[](ITextControl& c) { c.SetText(String(70000, 'x') + "\r\nkurz"); },
         nullptr},
        {[](ITextControl& c) { EXPECT_EQ(c.GetLine(0).size(), 70000u); EXPECT_EQ(c.LineLength(0), 70000); }, nullptr}}},
      {"single line keeps the first line only",
       false,
       {{[](ITextControl& c) { c.SetText("a\r\nb"); }, "a", 0, 0},
        {[](ITextControl& c) { c.SetSel(1, 1); c.ReplaceSel("x\ny", true); }, "ax", 2, 0}}},
      {"read-only refuses user edits but not the program's",
       false,
       {{[](ITextControl& c) { c.SetText("abc"); c.SetSel(0, 1); c.ReplaceSel("z", true); c.SetReadOnly(true); },
         "zbc"},
        {[](ITextControl& c) { EXPECT_FALSE(c.Undo()); c.SelectAll(); EXPECT_FALSE(c.DeleteSelection()); }, "zbc"},
        {[](ITextControl& c) { c.ReplaceSel("neu", false); }, "neu"}}},
  };
  return cases;
}

class TextControlTable : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<ITextControl> Make(bool multiLine) {
    return GetParam() == 0 ? std::unique_ptr<ITextControl>(new TTextModel(multiLine))
                           : CreateWidgetTextControl(multiLine);
  }
};

TEST_P(TextControlTable, EveryCaseAgreesWithTheTable) {
  for (const TCase& tc : Cases()) {
    SCOPED_TRACE(tc.Name);
    auto c = Make(tc.MultiLine);
    int n = 0;
    for (const TStep& s : tc.Steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      s.Op(*c);
      if (s.Text) {
        EXPECT_EQ(c->Text(), s.Text);
      }
      if (s.SelStart >= 0) {
        EXPECT_EQ(c->SelStart(), s.SelStart);
      }
      if (s.SelLength >= 0) {
        EXPECT_EQ(c->SelLength(), s.SelLength);
      }
    }
  }
}

TEST_P(TextControlTable, OwnerValidatesBeforeTheChangeAndHearsAfterIt) {
  auto c = Make(false);
  TRecorder owner;
  c->SetOwner(&owner);
  c->SetText("12");
  EXPECT_EQ(owner.changes, 1);
  std::vector<String> offered;
  owner.validate = [&](const String& t) {
    offered.push_back(t);
    return t.find('x') == String::npos;
  };
  c->SetSel(2, 2);
  EXPECT_FALSE(c->ReplaceSel("x", true));
  EXPECT_TRUE(c->ReplaceSel("3", true));
  EXPECT_EQ(offered, (std::vector<String>{"12x", "123"}));
  EXPECT_EQ(c->Text(), "123");
  EXPECT_EQ(owner.changes, 2);
  EXPECT_TRUE(c->Modified());
  c->SetMaxLength(3);
  EXPECT_FALSE(c->ReplaceSel("4", true));
  EXPECT_EQ(owner.maxText, 1);
}

INSTANTIATE_TEST_SUITE_P(Implementations, TextControlTable, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 0 ? "Model" : "Qt"; });

// ---------------------------------------------------------------------------
// The window control
// ---------------------------------------------------------------------------

class TPasteCounter : public TCustomTextControl {
 public:
  explicit TPasteCounter(TComponent* AOwner) : TCustomTextControl(AOwner, true) {}
  int Pastes = 0;
  std::vector<UINT> Notices;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_PASTE) ++Pastes;
    if (Message.Msg == CN_COMMAND) Notices.push_back(HIWORD(Message.WParam));
    TCustomTextControl::WndProc(Message);
  }
};

class TextControlWindow : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    SetMenuService(&Menus);
    Edit = new TPasteCounter(Form);
    Edit->SetBounds(10, 10, 200, 80);
    Edit->SetParent(Form);
    ShowForm();
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    WinTest::TearDown();
    SetMenuService(nullptr);
  }
  TScriptedMenuService Menus;
  TPasteCounter* Edit = nullptr;
};

TEST_F(TextControlWindow, EditMessagesSpeakCharactersAndCrLf) {
  Edit->SetText("Zeile ä\r\nzwei");
  EXPECT_EQ(Edit->Perform(EM_GETLINECOUNT), 2);
  EXPECT_EQ(Edit->Perform(EM_LINEINDEX, 1), 9);
  EXPECT_EQ(Edit->Perform(EM_LINELENGTH, 3), 7);
  EXPECT_EQ(Edit->Perform(EM_LINEFROMCHAR, 10), 1);
  char buf[16] = {};
  const Word size = 4;
  std::memcpy(buf, &size, sizeof(size));
  EXPECT_EQ(Edit->Perform(EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_EQ(std::string(buf, 4), "zwei");
  Edit->Perform(EM_SETSEL, 6, 7);
  DWORD s = 0, e = 0;
  Edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 6u);
  EXPECT_EQ(e, 7u);
  Edit->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("ö"));
  EXPECT_EQ(Edit->Text(), "Zeile ö\r\nzwei");
  EXPECT_EQ(Edit->TControl::Text(), "Zeile ö\r\nzwei");
  EXPECT_EQ(Edit->Perform(EM_CANUNDO), 1);
  Edit->Perform(EM_UNDO);
  EXPECT_EQ(Edit->Text(), "Zeile ä\r\nzwei");
  Edit->Perform(EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(Edit->Perform(EM_CANUNDO), 0);
  Edit->Perform(EM_SETMODIFY, 0);
  EXPECT_EQ(Edit->Perform(EM_GETMODIFY), 0);
  TRect r(5, 5, 100, 50);
  Edit->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  TRect back;
  Edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, r);
}

TEST_F(TextControlWindow, EveryPastePathGoesThroughWmPasteOnce) {
  Clipboard()->SetAsText("Ab");
  InputKey(VK_CONTROL, true);
  Key('V');
  InputKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Edit->Pastes, 1);
  InputKey(VK_SHIFT, true);
  Key(VK_INSERT);
  InputKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Edit->Pastes, 2);
  Menus.Choose("Einfügen");
  Edit->Perform(WM_CONTEXTMENU, 0, PointToLParam(Edit->ClientToScreen(TPoint(5, 5))));
  EXPECT_EQ(Edit->Pastes, 3);
  EXPECT_TRUE(Edit->DropText("Cd", TPoint(0, 0)));
  EXPECT_EQ(Edit->Pastes, 4);
  EXPECT_EQ(Edit->Text(), "CdAbAbAb");
  Edit->SetRefuseDrops(true);
  EXPECT_FALSE(Edit->DropText("Ef", TPoint(0, 0)));
  EXPECT_EQ(Edit->Pastes, 4);
}

TEST_F(TextControlWindow, PasswordModeRefusesCopyAndTheMenuSaysSo) {
  Edit->SetText("geheim");
  Edit->SetPasswordChar(U'#');
  Edit->SelectAll();
  Clipboard()->SetAsText("vorher");
  Edit->Perform(WM_COPY);
  Edit->Perform(WM_CUT);
  EXPECT_EQ(Clipboard()->AsText(), "vorher");
  EXPECT_EQ(Edit->Text(), "geheim");
  Menus.Close();
  Edit->Perform(WM_CONTEXTMENU, 0, PointToLParam(Edit->ClientToScreen(TPoint(5, 5))));
  TPopupMenu* menu = Edit->EditMenu();
  EXPECT_FALSE(menu->Items()->Find("Ausschneiden")->Enabled());
  EXPECT_FALSE(menu->Items()->Find("Kopieren")->Enabled());
  EXPECT_FALSE(menu->Items()->Find("Alles markieren")->Enabled());
}

TEST_F(TextControlWindow, TypingGoesThroughTheKeyPipelineAndAnnouncesChanges) {
  Key('A', "a");
  Key('B', "b");
  Key(VK_LEFT);
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "b");
  Key(VK_RETURN, "\r");
  EXPECT_EQ(Edit->Text(), "\r\nb");
  EXPECT_NE(std::find(Edit->Notices.begin(), Edit->Notices.end(), EN_CHANGE), Edit->Notices.end());
  EXPECT_NE(std::find(Edit->Notices.begin(), Edit->Notices.end(), EN_SELCHANGE), Edit->Notices.end());
  Edit->SetMaxLength(4);
  Edit->Notices.clear();
  Key('C', "c");
  Key('D', "d");
  EXPECT_EQ(Edit->Text(), "\r\ncb");
  EXPECT_NE(std::find(Edit->Notices.begin(), Edit->Notices.end(), EN_MAXTEXT), Edit->Notices.end());
}

// A change handler may free its edit: the character, the Backspace or the
// undo that changed the text finishes without touching the freed control.
TEST_F(WinTest, AChangeHandlerMayFreeItsEdit) {
  const struct {
    const char* What;
    Word Key;
    const char* Text;
    bool Ctrl;
  } roads[] = {{"a typed character", 'A', "a", false},
               {"Backspace", VK_BACK, "\b", false},
               {"Ctrl+Z", 'Z', "", true}};
  AddProbe(Form, "TakesTheFocus", 250, 10, 20, 20);
  ShowForm();
  for (const auto& r : roads)
    for (const bool memo : {false, true}) {
      SCOPED_TRACE(String(r.What) + (memo ? " in a memo" : " in an edit"));
      TCustomEdit* edit = memo ? static_cast<TCustomEdit*>(new TMemo(Form)) : new TEdit(Form);
      edit->SetBounds(10, 10, 200, memo ? 80 : 21);
      edit->SetParent(Form);
      edit->SetFocus();
      Pump();
      Key('X', "x");  // something to delete and to undo
      TWeakRef<TCustomEdit> alive(edit);
      edit->SetOnChange(TNotifyEvent::Function([edit](TObject*) { delete edit; }, edit));
      if (r.Ctrl) InputKey(VK_CONTROL, true);
      Key(r.Key, r.Text);
      if (r.Ctrl) InputKey(VK_CONTROL, false);
      Pump();
      EXPECT_FALSE(alive.Alive()) << "the handler freed it";
      if (alive) delete edit;
    }
}

// Backspace deletes with its character, after the key-press handling: a
// handler that refuses the character keeps the text, one that changes it gets
// its own character typed, and Ctrl+Backspace (character 0x7F) takes the word
// before the caret. Real key messages through the queue, for an edit and a memo.
TEST_F(WinTest, BackspaceActsOnItsCharacterAfterTheKeyPressHandler) {
  enum THandler { none, refuse, toX };
  struct TCase {
    const char* Name;
    bool Memo;
    const char* Text;
    int SelStart, SelLength;
    bool Ctrl;
    THandler Handler;
    bool ReadOnly;
    const char* Result;
    int Caret;
  } cases[] = {
      {"Backspace deletes the character before the caret", false, "Maße", 3, 0, false, none, false, "Mae", 2},
      {"at the start nothing", false, "abc", 0, 0, false, none, false, "abc", 0},
      {"a selection goes whole", false, "eins zwei", 2, 4, false, none, false, "eiwei", 2},
      {"a refused Backspace keeps the text", false, "Maße", 3, 0, false, refuse, false, "Maße", 3},
      {"a Backspace changed to x types x", false, "ab", 2, 0, false, toX, false, "abx", 3},
      {"read-only keeps the text", false, "abc", 3, 0, false, none, true, "abc", 3},
      {"Ctrl+Backspace deletes the word before the caret", false, "eins zwei", 9, 0, true, none, false, "eins ", 5},
      {"Ctrl+Backspace from inside a word", false, "eins zwei", 7, 0, true, none, false, "eins ei", 5},
      {"Ctrl+Backspace over a selection deletes only it", false, "eins zwei", 5, 2, true, none, false, "eins ei", 5},
      {"a refused Ctrl+Backspace keeps the text", false, "eins zwei", 9, 0, true, refuse, false, "eins zwei", 9},
      {"memo: Backspace at a line start joins the lines", true, "eins\r\nzwei", 6, 0, false, none, false, "einszwei", 4},
      {"memo: a refused Backspace keeps the break", true, "eins\r\nzwei", 6, 0, false, refuse, false,
       "eins\r\nzwei", 6},
      {"memo: Ctrl+Backspace", true, "eins\r\nzwei drei", 15, 0, true, none, false, "eins\r\nzwei ", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TCustomEdit* edit = c.Memo ? static_cast<TCustomEdit*>(new TMemo(Form)) : new TEdit(Form);
    edit->SetBounds(10, 10, 200, 60);
    edit->SetParent(Form);
    std::vector<WideChar> pressed;
    edit->SetOnKeyPress(TKeyPressEvent::Function(
        [&](TObject*, WideChar& key) {
          pressed.push_back(key);
          if (c.Handler == refuse) key = 0;
          if (c.Handler == toX) key = 'x';
        },
        &pressed));
    ShowForm();
    edit->SetFocus();
    Pump();
    edit->SetText(c.Text);
    edit->SetReadOnly(c.ReadOnly);
    edit->SetSelStart(c.SelStart);
    edit->SetSelLength(c.SelLength);
    if (c.Ctrl) InputKey(VK_CONTROL, true);
    Key(VK_BACK);
    if (c.Ctrl) InputKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(edit->Text(), c.Result);
    EXPECT_EQ(edit->SelStart(), c.Caret);
    EXPECT_EQ(pressed, std::vector<WideChar>{c.Ctrl ? WideChar(0x7F) : WideChar(8)}) << "one character per press";
  }
}

// ---------------------------------------------------------------------------
// The text's widget, made when first needed
// ---------------------------------------------------------------------------

class TextWidgetOnDemand : public WinTest {
 protected:
  // The form's client area as it shows.
  std::unique_ptr<TBitmap> Shot() {
    auto shot = std::make_unique<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(Form->ClientWidth(), Form->ClientHeight());
    EXPECT_TRUE(PrintWindow(Form->Handle(), shot->Canvas()->Handle(), PW_CLIENTONLY));
    return shot;
  }
  static Cardinal Pixel(TBitmap* shot, TPoint p) { return GetBitmapScanLine(shot->Handle(), p.Y)[p.X] & 0xFFFFFF; }
  static int Differing(TBitmap* a, TBitmap* b, TPoint& first) {
    int n = 0;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x)
        if (Pixel(a, TPoint(x, y)) != Pixel(b, TPoint(x, y)) && n++ == 0) first = TPoint(x, y);
    return n;
  }
  static int Dark(TBitmap* shot, TRect area) {
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) {
        const Cardinal c = Pixel(shot, TPoint(x, y));
        if ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100) ++n;
      }
    return n;
  }
  static Cardinal Rgb(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
  }
  TPoint OnForm(TControl* c, TPoint clientPoint) { return Form->ScreenToClient(c->ClientToScreen(clientPoint)); }
};

// Until something needs the widget, the window draws what it would show;
// once made (here by a query only the widget answers), the widget shows the
// same pixels. Each case also checks the pixel it is about.
TEST_F(TextWidgetOnDemand, AWindowShowsWithoutTheWidgetWhatTheWidgetShows) {
  struct TLookCase {
    const char* Name;
    std::function<void(TCustomTextControl*)> Before;  // before the form shows
    std::function<void(TCustomTextControl*)> After;   // after it showed
    TPoint At;                                         // in the control's client area
    TColor Expected;                                   // clNone: dark pixels (text) expected
    bool SingleLine = false;
  };
  auto disable = [](TCustomTextControl* c) { c->SetEnabled(false); };
  auto aqua = [](TCustomTextControl* c) { c->Perform(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(clAqua)); };
  const TLookCase cases[] = {
      {"an empty memo", nullptr, nullptr, TPoint(50, 40), clWindow},
      {"a disabled memo", disable, nullptr, TPoint(50, 40), clBtnFace},
      {"a memo disabled after it showed", nullptr, disable, TPoint(50, 40), clBtnFace},
      {"a background colour given after it showed", nullptr, aqua, TPoint(50, 40), clAqua},
      {"a background colour beside the formatting rectangle", aqua,
       [](TCustomTextControl* c) {
         TRect r(20, 15, 90, 60);
         c->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
       },
       TPoint(100, 70), clWindow},
      {"a memo of its own colour", [](TCustomTextControl* c) { c->SetColor(clYellow); }, nullptr, TPoint(50, 40),
       clYellow},
      {"a disabled single-line edit", disable, nullptr, TPoint(50, 8), clBtnFace, true},
      {"a memo under a window above it", aqua,
       [this](TCustomTextControl*) {
         TProbe* cover = AddProbe(Form, "Cover", 60, 40, 80, 50);
         cover->PaintColor = clLime;
         cover->BringToFront();
       },
       TPoint(80, 60), clLime},
      {"a text given after it showed", nullptr,
       [](TCustomTextControl* c) { c->SetText("MMMMMMMM\r\nMMMMMMMM\r\nMMMMMMMM"); }, TPoint(), clNone},
  };
  for (const TLookCase& k : cases) {
    SCOPED_TRACE(k.Name);
    AddProbe(Form, "TakesTheFocus", 200, 150, 20, 20);
    TCustomTextControl* c = k.SingleLine ? static_cast<TCustomTextControl*>(new TEdit(Form)) : new TMemo(Form);
    c->SetBounds(10, 10, 150, k.SingleLine ? 21 : 100);
    c->SetParent(Form);
    if (k.Before) k.Before(c);
    ShowForm();
    if (k.After) {
      Shot();  // painted before the change
      k.After(c);
      Pump();
    }
    std::unique_ptr<TBitmap> drawn = Shot();
    c->Perform(EM_POSFROMCHAR, 0);
    Pump();
    std::unique_ptr<TBitmap> made = Shot();
    TPoint first;
    EXPECT_EQ(Differing(drawn.get(), made.get(), first), 0) << "first differing pixel at " << first.X << "," << first.Y;
    if (k.Expected == clNone) EXPECT_GT(Dark(drawn.get(), TRect(OnForm(c, TPoint()), OnForm(c, TPoint(100, 50)))), 0);
    else EXPECT_EQ(Pixel(drawn.get(), OnForm(c, k.At)), Rgb(k.Expected));
    delete Form;
    Pump();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 300, 200);
  }
}

// What only the widget knows (where a character stands, which one is at a
// point) is answered by a text that never needed its widget as by one that has
// it; the caret of a focused text shows, and scroll bars switched on show.
TEST_F(TextWidgetOnDemand, ReadersAndFocusGetTheWidgetFirst) {
  AddProbe(Form, "TakesTheFocus", 270, 10, 20, 20);
  auto* shown = new TMemo(Form);
  shown->SetBounds(10, 10, 120, 80);
  shown->SetParent(Form);
  auto* waiting = new TMemo(Form);
  waiting->SetBounds(140, 10, 120, 80);
  waiting->SetParent(Form);
  ShowForm();
  shown->SetFocus();
  Pump();
  const TRect caretArea(0, 0, 20, 20);
  EXPECT_GT(Dark(Shot().get(), TRect(OnForm(shown, caretArea.TopLeft()), OnForm(shown, caretArea.BottomRight()))), 0)
      << "the caret of the focused memo";
  waiting->SetFocus();
  Pump();
  EXPECT_EQ(waiting->Perform(EM_POSFROMCHAR, 0), shown->Perform(EM_POSFROMCHAR, 0));
  EXPECT_EQ(waiting->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(60, 30)), shown->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(60, 30)));

  auto* fresh = new TMemo(Form);
  fresh->SetBounds(10, 100, 120, 80);
  fresh->SetParent(Form);
  Pump();
  EXPECT_EQ(fresh->Perform(EM_POSFROMCHAR, 0), shown->Perform(EM_POSFROMCHAR, 0)) << "asked before anything else";
  auto* dropped = new TMemo(Form);
  dropped->SetBounds(140, 100, 120, 80);
  dropped->SetParent(Form);
  Pump();
  EXPECT_TRUE(dropped->DropText("abc", TPoint(60, 30)));
  EXPECT_EQ(dropped->Text(), "abc");

  // A text that comes after the window showed is laid out in the font given
  // before it, as a text given before its font is.
  auto* early = new TMemo(Form);
  early->SetText("abcdefgh");
  auto* late = new TMemo(Form);
  for (TMemo* m : {early, late}) {
    m->Font()->SetName("Courier New");
    m->Font()->SetHeight(-20);
    m->SetBounds(10, 190, 200, 40);
    m->SetParent(Form);
  }
  Pump();
  late->SetText("abcdefgh");
  EXPECT_EQ(late->Perform(EM_POSFROMCHAR, 6), early->Perform(EM_POSFROMCHAR, 6));

  fresh->SetScrollBars(ssBoth);
  Pump();
  std::unique_ptr<TBitmap> bars = Shot();
  const TPoint corner = OnForm(fresh, TPoint(fresh->ClientWidth() - 3, fresh->ClientHeight() - 3));
  EXPECT_NE(Pixel(bars.get(), corner), Rgb(clWindow)) << "the scroll bars' corner shows";
}

// A selected text shows in the system's selection colours, as every list and
// menu of the layer does; a text's own background colour does not change them.
TEST_F(TextWidgetOnDemand, ASelectionShowsInTheSystemsSelectionColours) {
  AddProbe(Form, "TakesTheFocus", 270, 10, 20, 20);
  auto* plain = new TEdit(Form);
  auto* coloured = new TEdit(Form);
  int y = 10;
  for (TEdit* e : {plain, coloured}) {
    e->SetBounds(10, y, 200, 21);
    e->SetParent(Form);
    e->SetText("MMMMMMMM");
    y += 40;
  }
  coloured->SetColor(clYellow);
  ShowForm();
  for (TEdit* e : {plain, coloured}) {
    SCOPED_TRACE(e == plain ? "plain" : "coloured");
    e->SetFocus();
    e->SetSelStart(2);
    e->SetSelLength(4);
    Pump();
    std::unique_ptr<TBitmap> shot = Shot();
    int highlight = 0, highlightText = 0, other = 0;
    const TPoint from = OnForm(e, TPoint(0, 0));
    for (int py = from.Y; py < from.Y + e->ClientHeight(); ++py)
      for (int px = from.X; px < from.X + e->ClientWidth(); ++px) {
        const Cardinal c = Pixel(shot.get(), TPoint(px, py));
        if (c == Rgb(clHighlight)) ++highlight;
        else if (c == Rgb(clHighlightText)) ++highlightText;
        else if (c != Rgb(e->Color()) && (c & 0xFF) > 100 && ((c >> 16) & 0xFF) < 100) ++other;  // a bluish fill
      }
    EXPECT_GT(highlight, 40) << "the selection's background";
    EXPECT_GT(highlightText, 10) << "the selected characters";
    EXPECT_EQ(other, 0) << "no selection colour of another kind";
  }
}

}  // namespace
