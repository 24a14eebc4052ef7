// The memo editor: its lines as a string list on the text, setting the whole
// text, the keys that stay in the memo or go to the host, and memo cells.
#include <gtest/gtest.h>

#include <functional>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Counts the change notices the memo receives.
class TCountingMemo : public TqzInplaceMemoEdit {
 public:
  using TqzInplaceMemoEdit::TqzInplaceMemoEdit;
  int TextChanges = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_TEXTCHANGED) ++TextChanges;
    TqzInplaceMemoEdit::WndProc(Message);
  }
};

// A host that records the keys its editor hands it.
class TKeyHost : public TCustomqzContainer {
 public:
  using TCustomqzContainer::TCustomqzContainer;
  std::vector<std::string> Log;
  bool CanEditModify() override { return true; }
  bool IsEditValidChar(WideChar) override { return true; }
  void EditorKeyDown(Word& Key, TShiftState Shift) override {
    Log.push_back("EditorKeyDown " + std::to_string(Key));
    TCustomqzContainer::EditorKeyDown(Key, Shift);
  }

 protected:
  void KeyDown(Word& Key, TShiftState) override {
    Log.push_back("KeyDown " + std::to_string(Key));
    Key = 0;
  }
};

// A parent that records the keys sent on to it.
class TKeyParent : public TForm {
 public:
  using TForm::TForm;
  std::vector<WPARAM> Keys;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN) Keys.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
};

class MemoLines : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    memo = new TCountingMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 10, 185, 89);
    if (GetParam()) memo->SetTextControl(std::make_unique<TTextModel>(true));
    form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> form;
  TCountingMemo* memo = nullptr;
};

}  // namespace

TEST_P(MemoLines, LinesReadAndWriteTheText) {
  TStrings* lines = memo->Lines();
  struct Case {
    const char* text;
    std::function<void(TStrings*)> change;
    const char* after;
    int count;
  } cases[] = {
      {"a\r\nb\r\n", nullptr, "a\r\nb\r\n", 2},
      {"a\r\nb", [](TStrings* l) { l->Insert(2, "c"); }, "a\r\nb\r\nc", 3},       // appended after b
      {"a\r\nb", [](TStrings* l) { l->Insert(4, "c"); }, "a\r\nb", 2},           // two beyond: nothing
      {"a\r\nb", [](TStrings* l) { l->Insert(-1, "c"); }, "a\r\nb", 2},
      {"a\r\nb", [](TStrings* l) { l->Insert(0, "Öl"); }, "Öl\r\na\r\nb", 3},
      {"a\r\nb", [](TStrings* l) { l->Delete(1); }, "a\r\n", 1},                 // the break before stays
      {"a\r\nb\r\nc", [](TStrings* l) { l->Delete(1); }, "a\r\nc", 2},
      {"a\r\nb", [](TStrings* l) { l->Delete(5); }, "a\r\nb", 2},
      {"a\r\nb", [](TStrings* l) { l->SetStrings(0, "Grüße"); }, "Grüße\r\nb", 2},
      {"a\r\nb", [](TStrings* l) { l->SetStrings(7, "x"); }, "a\r\nb", 2},
      {"a\r\nb", [](TStrings* l) { l->Clear(); }, "", 0},
      {"", [](TStrings* l) { l->Add("eins"); l->Add("zwei"); }, "eins\r\nzwei\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    memo->SetEditValue(Variant(String(c.text)));
    if (c.change) c.change(lines);
    EXPECT_EQ(memo->Text(), c.after);
    EXPECT_EQ(lines->Count(), c.count);
  }
  memo->SetEditValue(Variant(String("a\r\nb\r\n")));
  EXPECT_EQ(lines->Strings(1), "b");
  EXPECT_EQ(lines->Strings(2), "") << "no such line";
}

TEST_P(MemoLines, ALongLineComesBackWhole) {
  String line;
  for (int i = 0; i < 2500; ++i) line += "äb";  // 5000 characters, 7500 bytes
  memo->SetEditValue(Variant(String("kurz\r\n") + line));
  EXPECT_EQ(memo->Lines()->Strings(1), line);
  EXPECT_EQ(memo->Lines()->Text(), "kurz\r\n" + line);
}

TEST_P(MemoLines, SettingTheWholeTextAnnouncesOneChange) {
  int changes = 0;
  memo->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  memo->Lines()->SetText("eins\nzwei\rdrei\r\nvier");
  EXPECT_EQ(memo->Text(), "eins\r\nzwei\r\ndrei\r\nvier") << "every break becomes CR LF";
  EXPECT_EQ(memo->TextChanges, 1);
  memo->TextChanges = 0;
  changes = 0;
  memo->Lines()->SetText("eins\r\nzwei\r\ndrei\r\nvier");
  EXPECT_EQ(memo->TextChanges, 0) << "the same text changes nothing";
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(memo->Perform(EM_GETEVENTMASK) & ENM_CHANGE, ENM_CHANGE) << "notices are on again";
  memo->Lines()->BeginUpdate();
  memo->Lines()->Add("fünf");
  memo->Lines()->Add("sechs");
  memo->TextChanges = 0;
  memo->Lines()->EndUpdate();
  EXPECT_EQ(memo->TextChanges, 1) << "the end of an update announces the text";
  EXPECT_EQ(memo->Lines()->Count(), 6);
}

INSTANTIATE_TEST_SUITE_P(TextInterfaces, MemoLines, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Model" : "Widget"; });

TEST(QzMemoEdit, CreationAndCells) {
  TqzInplaceMemoEdit memo(nullptr);
  EXPECT_EQ(memo.Width(), 185);
  EXPECT_EQ(memo.Height(), 89);
  EXPECT_FALSE(memo.AutoSize());
  EXPECT_TRUE(memo.SelectionBar());
  EXPECT_FALSE(memo.AutoSelect()) << "standalone";
  EXPECT_FALSE(memo.IsActiveLookDifferent());
  EXPECT_FALSE(memo.WantsTabChar());
  memo.SetWantTabs(true);
  EXPECT_TRUE(memo.WantsTabChar());
  std::unique_ptr<TqzEditViewData> d(memo.CreateViewData(true));
  EXPECT_EQ(d->Layout, 3) << "word-wrapped lines";

  // The cell's text is wrapped into lines through the class-level drawing.
  memo.SetEditValue(Variant(String("Straße und Grünfläche")));
  memo.Font()->SetName("Arial");
  memo.Font()->SetSize(10);
  d.reset(memo.CreateViewData(true));
  d->BorderStyle = xbsNone;
  d->Bounds = TRect(0, 0, 70, 60);
  TBitmap img;
  img.SetSize(70, 60);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(img.Canvas()->Handle(), TRect(0, 0, 70, 60), white);
  DeleteObject(white);
  memo.ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  auto inkRows = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 70; ++x) n += (ColorToRGB(img.Canvas()->Pixels(x, y)) & 0xFF) < 128 ? 1 : 0;
    return n;
  };
  EXPECT_GT(inkRows(0, 18), 10) << "the first line";
  EXPECT_GT(inkRows(18, 36), 10) << "a wrapped second line";
}

TEST(QzMemoEdit, KeysStayInTheMemoOrGoToTheHost) {
  TForm form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* host = new TKeyHost(&form);
  host->SetBounds(0, 0, 300, 200);
  host->SetParent(&form);
  auto* memo = new TqzInplaceMemoEdit(host);
  memo->SetParent(host);
  memo->SetTextControl(std::make_unique<TTextModel>(true));
  memo->SetBounds(10, 10, 185, 89);
  form.Show();
  memo->SetEditValue(Variant(String("eins\r\nzwei\r\ndrei")));
  memo->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(memo->AutoSelect()) << "hosted";

  // Just entered: everything selected and the text back at its first line; Down leaves the cell.
  memo->TextControl().LineScroll(2);
  ASSERT_EQ(memo->TextControl().FirstVisibleLine(), 2);
  memo->SelectAll();
  EXPECT_EQ(memo->TextControl().FirstVisibleLine(), 0);
  host->Log.clear();
  memo->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(host->Log, (std::vector<std::string>{"KeyDown 40"}));

  // After a click into the text Down only asks the host, then moves a line.
  memo->SetSelRange(1, 1);
  host->Log.clear();
  memo->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(host->Log, (std::vector<std::string>{"EditorKeyDown 40"}));
  EXPECT_EQ(memo->TextControl().LineFromChar(-1), 1);

  // Enter types a line break that the host never sees.
  host->Log.clear();
  memo->SetSelRange(4, 4);
  memo->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(memo->Text(), "eins\r\n\r\nzwei\r\ndrei");
  EXPECT_TRUE(host->Log.empty());

  // Ctrl+Enter goes to the host through the base key handling.
  SetKeyState(VK_CONTROL, true);
  memo->Perform(WM_KEYDOWN, VK_RETURN, 0);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(host->Log, (std::vector<std::string>{"KeyDown 13"}));

  // Tab with WantTabs is only offered to the host and typed.
  memo->SetWantTabs(true);
  EXPECT_TRUE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTTAB);
  host->Log.clear();
  memo->Perform(WM_KEYDOWN, VK_TAB, 0);
  memo->Perform(WM_CHAR, '\t', 0);
  EXPECT_EQ(host->Log, (std::vector<std::string>{"EditorKeyDown 9"}));
  EXPECT_NE(memo->Text().find('\t'), String::npos);
}

TEST(QzMemoEdit, WithoutWantReturnsEnterGoesToTheParent) {
  TKeyParent form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* memo = new TqzInplaceMemoEdit(&form);
  memo->SetParent(&form);
  memo->SetTextControl(std::make_unique<TTextModel>(true));
  form.Show();
  memo->SetEditValue(Variant(String("eins")));
  memo->SetFocus();
  memo->SetWantReturns(false);
  memo->SetSelRange(4, 4);
  EXPECT_FALSE(memo->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  memo->Perform(WM_KEYDOWN, VK_RETURN, 0);
  memo->Perform(WM_CHAR, '\r', 0);
  EXPECT_EQ(form.Keys, (std::vector<WPARAM>{VK_RETURN}));
  EXPECT_EQ(memo->Text(), "eins") << "no line added";
}

// Load, type, validate, post and undo with umlauts.
TEST(QzMemoEdit, ValueCycle) {
  TForm form(Application);
  form.SetBounds(100, 100, 400, 300);
  auto* memo = new TqzInplaceMemoEdit(&form);
  memo->SetParent(&form);
  memo->SetTextControl(std::make_unique<TTextModel>(true));
  form.Show();
  memo->SetFocus();
  struct Case {
    const char* loaded;
    const char* typed;
    const char* posted;
  } cases[] = {
      {"Grüße", "ß", "Grüßeß"},
      {"Ärger\r\nÖl", "\rü", "Ärger\r\nÖl\r\nü"},
      {"", "Zürich", "Zürich"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    memo->SetActive(false);
    memo->SetEditValue(Variant(String(c.loaded)));
    memo->SetActive(true);
    EXPECT_FALSE(memo->GetModified());
    memo->MoveCaretToEnd();
    for (char32_t ch : Utf8ToUtf32(c.typed)) {
      if (ch == U'\r') memo->Perform(WM_KEYDOWN, VK_RETURN, 0);
      else memo->Perform(WM_CHAR, WPARAM(ch), 0);
    }
    EXPECT_TRUE(memo->GetModified());
    EXPECT_NO_THROW(memo->ValidateEdit());
    Variant posted;
    memo->GetEditValue(posted);
    EXPECT_EQ(VarToStr(posted), c.posted);
    memo->Undo();
    EXPECT_EQ(memo->Text(), c.loaded) << "Escape brings the loaded value back";
  }
}
