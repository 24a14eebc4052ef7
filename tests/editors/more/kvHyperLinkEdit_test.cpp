// The hyperlink editor: the prefix rule, opening a link through the shell
// opener (start events, the prefix modes, blank and refused texts), the keys
// and clicks that open it, the hand cursor, the link's colour and underline,
// the stored prefix, the filter helper and the registration.
#include <gtest/gtest.h>

#include <memory>

#include "editors/more/kvHyperLinkEdit.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/Classes.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

class HyperLinkEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    SetShellOpener(&Opener);
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    ContainerWindowTest::TearDown();
  }
  TkvHyperLinkEdit* Add(int y = 10) {
    auto* e = new TkvHyperLinkEdit(Form);
    e->SetBounds(10, y, 200, 21);
    e->SetParent(Form);
    return e;
  }
  TRecordingShellOpener Opener;
};

TEST_F(HyperLinkEditTest, AddPrefixTo) {
  TkvHyperLinkEditProperties p(nullptr);
  EXPECT_EQ(p.Prefix(), "http://");
  struct {
    const char* Prefix;
    const char* Text;
    const char* Result;
  } cases[] = {
      {"http://", "  example.org ", "http://example.org"},
      {"http://", "http://example.org", "http://example.org"},
      {"http://", "HTTP://example.org", "http://HTTP://example.org"},  // the test is case-sensitive
      {"http://", "   ", ""},
      {"", " example.org", "example.org"},
      {"mailto: ", "a@b.de", "mailto: a@b.de"},
  };
  for (const auto& c : cases) {
    p.SetPrefix(c.Prefix);
    EXPECT_EQ(p.AddPrefixTo(c.Text), c.Result) << c.Prefix << " + " << c.Text;
  }
}

TEST_F(HyperLinkEditTest, StartLinkOpensThroughTheShellOpener) {
  auto* e = Add();
  ShowForm();
  struct {
    const char* Name;
    TkvHyperLinkEditUsePrefix Use;
    const char* Prefix;
    const char* Text;
    const char* Opened;  // nullptr: nothing reaches the opener
  } cases[] = {
      {"prefix added", upAlways, "http://", " example.org ", "http://example.org"},
      {"only on execute", upOnlyOnExecute, "http://", "example.org", "http://example.org"},
      {"never", upNever, "http://", "  https://example.org/a ", "https://example.org/a"},
      {"blank", upAlways, "http://", "   ", nullptr},
      {"a program without prefix", upNever, "http://", "/bin/sh", nullptr},
      {"an unknown scheme", upNever, "http://", "javascript:alert(1)", nullptr},
      {"an empty prefix and a command", upAlways, "", "rm -rf /tmp/x", nullptr},
      {"mail", upNever, "", "mailto:a@b.de", "mailto:a@b.de"},
  };
  for (const auto& c : cases) {
    e->Properties()->SetUsePrefix(c.Use);
    e->Properties()->SetPrefix(c.Prefix);
    e->SetText(c.Text);
    const size_t before = Opener.Opened().size();
    e->StartLink();
    if (c.Opened) {
      ASSERT_EQ(Opener.Opened().size(), before + 1) << c.Name;
      EXPECT_EQ(Opener.Opened().back(), c.Opened) << c.Name;
    } else {
      EXPECT_EQ(Opener.Opened().size(), before) << c.Name;
    }
  }
  // An assigned start event replaces the opening, even when it does nothing.
  std::vector<TObject*> senders;
  e->Properties()->SetUsePrefix(upAlways);
  e->Properties()->SetPrefix("http://");
  e->SetText("example.org");
  e->Properties()->SetOnStartClick(TNotifyEvent::Function([&](TObject* s) { senders.push_back(s); }, &senders));
  const size_t before = Opener.Opened().size();
  e->StartLink();
  EXPECT_EQ(senders, std::vector<TObject*>{e});
  EXPECT_EQ(Opener.Opened().size(), before);
}

TEST_F(HyperLinkEditTest, DisplayWithThePrefixOnlyWhenAlways) {
  auto* e = Add();
  auto* other = Add(50);
  ShowForm();
  e->SetFocus();
  Pump();
  InputText(" example.org ");
  Pump();
  other->SetFocus();
  Pump();
  EXPECT_EQ(VarToStr(e->EditValue()), "http://example.org");
  e->Properties()->SetUsePrefix(upOnlyOnExecute);
  e->SetFocus();
  Pump();
  e->SelectAll();
  InputText("beispiel.de");
  Pump();
  other->SetFocus();
  Pump();
  EXPECT_EQ(VarToStr(e->EditValue()), "beispiel.de");
}

TEST_F(HyperLinkEditTest, KeysAndClicksThatOpenTheLink) {
  auto* e = Add();
  ShowForm();
  e->SetText("example.org");
  e->SetFocus();
  Pump();
  KeyWith(VK_CONTROL, VK_RETURN, "\n");
  EXPECT_EQ(Opener.Opened().size(), 1u) << "Ctrl+Enter";
  e->Properties()->SetStartKey(0);
  KeyWith(VK_CONTROL, VK_RETURN, "\n");
  Key(VK_RETURN, "\r");
  EXPECT_EQ(Opener.Opened().size(), 1u) << "StartKey 0: no key opens it";
  const TPoint inside = ScreenOf(e, 30, 10);
  Click(inside);
  EXPECT_EQ(Opener.Opened().size(), 1u) << "one click does not open a double-click link";
  Clock.Advance(1000);
  InputMouseButton(inside, TInputButton::Left, true);
  InputMouseButton(inside, TInputButton::Left, false);
  InputMouseButton(inside, TInputButton::Left, true);
  InputMouseButton(inside, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Opener.Opened().size(), 2u) << "a double click opens it";
  e->Properties()->SetSingleClick(true);
  Clock.Advance(1000);
  e->SetSelLength(0);
  Click(inside);
  EXPECT_EQ(Opener.Opened().size(), 3u) << "a single click opens a single-click link";
  Clock.Advance(1000);
  e->SetSelStart(0);
  e->SetSelLength(3);
  InputMouseButton(inside, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Opener.Opened().size(), 3u) << "a release over a selection opens nothing";
}

TEST_F(HyperLinkEditTest, TheHandCursorWhileOverASingleClickLink) {
  auto* e = Add();
  e->Properties()->SetSingleClick(true);
  ShowForm();
  MoveTo(ScreenOf(e, 30, 10));
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(e->Cursor(), crkvHandPoint);
  EXPECT_EQ(e->InnerControl()->Cursor(), crkvHandPoint);
  MoveTo(TPoint(0, 0));
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(e->Cursor(), crDefault);
  e->SetCursor(crCross);
  MoveTo(ScreenOf(e, 30, 10));
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(e->Cursor(), crCross) << "a cursor of the control's own stays";
}

TEST_F(HyperLinkEditTest, TheLinkIsUnderlinedInItsColour) {
  auto* e = Add();
  e->Properties()->SetLinkColor(clRed);
  e->SetText("WWWWWW");
  ShowForm();
  EXPECT_EQ(e->GetStyle()->TextColor(), clRed);
  EXPECT_TRUE(e->GetStyle()->TextStyle().Contains(fsUnderline));
  // A grid cell: the view info has no editor.
  auto bitmap = Surface(120, 24);
  TkvCanvas canvas(bitmap->Canvas());
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  style.SetColor(clWhite);
  style.SetBorderStyle(TkvEditBorderStyle::ebsNone);
  TkvHyperLinkEditProperties p(nullptr);
  p.SetLinkColor(clBlue);
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
  std::unique_ptr<TkvCustomEditViewInfo> info(p.CreateViewInfo());
  data->EditValueToDrawValue(&canvas, Variant(String("WWWWWW")), info.get());
  data->Calculate(&canvas, TRect(0, 0, 120, 24), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), true);
  info->Draw(&canvas);
  int blue = 0, other = 0, lowest = -1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      const COLORREF c = Px(*bitmap, x, y);
      if (c == RGB(0, 0, 255)) {
        ++blue;
        lowest = std::max(lowest, y);
      } else if (c != RGB(255, 255, 255)) {
        ++other;
      }
    }
  EXPECT_GT(blue, 20) << "the text in the link colour";
  ASSERT_GE(lowest, 0);
  int underline = 0;
  for (int x = 0; x < 120; ++x) underline += Px(*bitmap, x, lowest) == RGB(0, 0, 255);
  EXPECT_GT(underline, 25) << "a solid row under the text";
}

TEST_F(HyperLinkEditTest, AStandAloneLinkOnAFormsFontIsUnderlinedInItsColour) {
  Form->Font()->SetSize(15);
  auto* e = Add();
  auto* other = Add(50);
  e->SetParentFont(true);
  e->SetText("WWWWWW");
  ShowForm();
  for (TkvContainer* focus : {static_cast<TkvContainer*>(other), static_cast<TkvContainer*>(e)}) {
    focus->SetFocus();
    Pump();
    // The inner edit shows the text in the font the link's style makes.
    const TFont* font = e->InnerControl()->Font();
    EXPECT_EQ(font->Color(), TColor(0xFF0000)) << (focus == e ? "focused" : "unfocused");
    EXPECT_TRUE(font->Style().Contains(fsUnderline)) << (focus == e ? "focused" : "unfocused");
    EXPECT_EQ(font->Size(), 15);
    TCharFormat2 format;
    e->InnerControl()->Perform(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.crTextColor, RGB(0, 0, 255)) << "what the EDIT draws with";
    EXPECT_TRUE(format.dwEffects & CFE_UNDERLINE);
  }
}

TEST_F(HyperLinkEditTest, APrefixBackAtItsDefaultIsNotStored) {
  auto* e = Add();
  auto* read = Add(50);
  e->Properties()->SetPrefix("ftp://");
  TMemoryStream stream;
  stream.WriteComponent(e);
  String bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  EXPECT_NE(bytes.find("Prefix"), String::npos);
  stream.SetPosition(0);
  stream.ReadComponent(read);
  EXPECT_EQ(read->Properties()->Prefix(), "ftp://");
  e->Properties()->SetPrefix("http://");
  TMemoryStream again;
  again.WriteComponent(e);
  bytes.assign(static_cast<const char*>(again.Memory()), size_t(again.Size()));
  EXPECT_EQ(bytes.find("Prefix"), String::npos);
}

TEST_F(HyperLinkEditTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvHyperLinkEditProperties::StaticClass()),
            TkvFilterHyperLinkEditHelper::StaticClass());
  EXPECT_EQ(TkvFilterHyperLinkEditHelper::StaticClass()->GetEditorClass(), TkvHyperLinkEdit::StaticClass());
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvHyperLinkEditProperties::StaticClass()), 0);
}

}  // namespace

TEST_F(HyperLinkEditTest, ASingleClickLinkRepaintsWhereverTheMouseMoves) {
  TkvHyperLinkEditProperties p(nullptr);
  std::unique_ptr<TkvCustomEditViewInfo> info(p.CreateViewInfo());
  info->Properties = &p;
  const TPoint points[] = {TPoint(0, 0), TPoint(60, 10), TPoint(-5, 500)};
  for (const bool singleClick : {false, true}) {
    p.SetSingleClick(singleClick);
    EXPECT_EQ(info->HasPressedButton(), singleClick) << singleClick;
    for (const TPoint& pt : points) EXPECT_EQ(info->IsRepaintNeededAt(pt), singleClick) << singleClick << " " << pt.X;
  }
  // A pressed button still counts without SingleClick.
  p.SetSingleClick(false);
  info->SetButtonCount(1);
  info->ButtonsInfo[0]->State = TkvEditButtonViewInfo::ebsPressed;
  EXPECT_TRUE(info->HasPressedButton());
  EXPECT_TRUE(info->IsRepaintNeededAt(TPoint(-5, 500))) << "the point is not consulted";
}
