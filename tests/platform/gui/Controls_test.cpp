// Colour and font taken from the parent: followed down the tree while the
// control's own flags are set, given up by the control's own setting, taken
// again when the flag is set back, and taken on insertion into a parent;
// texts measured for controls without a window; the reading order handed
// down the same way.
#include "WinTestSupport.h"

#include <functional>
#include <memory>

#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST_F(WinTest, ParentColorAndParentFontFollowTheParentUntilTheControlSetsItsOwn) {
  Form->SetColor(clYellow);
  Form->Font()->SetName("Arial");
  Form->Font()->SetSize(12);
  TProbe* panel = AddProbe(Form, "Panel", 10, 10, 200, 150);
  panel->SetParentColor(true);
  TProbe* inner = AddProbe(panel, "Inner", 10, 10, 80, 40);
  inner->SetParentColor(true);
  auto* graphic = new TGraphicControl(Form);
  graphic->SetParentColor(true);
  graphic->SetParent(panel);
  ShowForm();
  EXPECT_EQ(panel->Color(), clYellow);  // taken on insertion
  EXPECT_EQ(inner->Color(), clYellow);
  EXPECT_EQ(graphic->Color(), clYellow);
  EXPECT_EQ(inner->Font()->Name(), "Arial");
  EXPECT_EQ(inner->Font()->Size(), 12);

  Form->SetColor(clAqua);
  Form->Font()->SetSize(14);
  EXPECT_EQ(inner->Color(), clAqua);  // down two levels
  EXPECT_EQ(graphic->Color(), clAqua);
  EXPECT_EQ(inner->Font()->Size(), 14);

  panel->SetColor(clRed);  // the panel's own colour ends the following and is passed on
  panel->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(panel->ParentColor());
  EXPECT_FALSE(panel->ParentFont());
  EXPECT_EQ(inner->Color(), clRed);
  EXPECT_TRUE(inner->Font()->Style().Contains(fsBold));
  Form->SetColor(clLime);
  Form->Font()->SetSize(9);
  EXPECT_EQ(panel->Color(), clRed);
  EXPECT_EQ(panel->Font()->Size(), 14);
  EXPECT_EQ(inner->Font()->Size(), 14);

  panel->SetParentColor(true);  // set back: the parent's values at once
  panel->SetParentFont(true);
  EXPECT_EQ(panel->Color(), clLime);
  EXPECT_EQ(inner->Color(), clLime);
  EXPECT_EQ(panel->Font()->Size(), 9);
  EXPECT_EQ(inner->Font()->Size(), 9);
  EXPECT_FALSE(inner->Font()->Style().Contains(fsBold));

  panel->SetColor(clLime);  // the parent's colour again is no colour of its own
  EXPECT_TRUE(panel->ParentColor());
  Form->SetColor(clAqua);
  EXPECT_EQ(panel->Color(), clAqua);
}

// A control that counts the reading-order changes it hears.
class TBiDiProbe : public TProbe {
 public:
  using TProbe::TProbe;
  int Changes = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_BIDIMODECHANGED) ++Changes;
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, TheReadingOrderFollowsTheParentUntilTheControlSetsItsOwn) {
  Form->SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(Form->ParentBiDiMode()) << "a value of its own";
  auto* panel = new TBiDiProbe(Form);
  panel->SetBounds(10, 10, 200, 150);
  panel->SetParent(Form);
  auto* inner = new TBiDiProbe(Form);
  inner->SetParent(panel);
  auto* graphic = new TGraphicControl(Form);
  graphic->SetParent(panel);
  struct Step {
    const char* What;
    std::function<void()> Do;
    TBiDiMode Panel, Inner, Graphic;
    int PanelChanges, InnerChanges;  // heard so far
    bool PanelFollows;
  };
  const Step steps[] = {
      {"taken on insertion", [] {}, bdRightToLeft, bdRightToLeft, bdRightToLeft, 1, 1, true},
      {"the form's change goes down two levels", [&] { Form->SetBiDiMode(bdRightToLeftReadingOnly); },
       bdRightToLeftReadingOnly, bdRightToLeftReadingOnly, bdRightToLeftReadingOnly, 2, 2, true},
      {"the form's equal value changes nothing", [&] { Form->SetBiDiMode(bdRightToLeftReadingOnly); },
       bdRightToLeftReadingOnly, bdRightToLeftReadingOnly, bdRightToLeftReadingOnly, 2, 2, true},
      {"the panel's own value ends its following and goes on down", [&] { panel->SetBiDiMode(bdLeftToRight); },
       bdLeftToRight, bdLeftToRight, bdLeftToRight, 3, 3, false},
      {"the form no longer reaches the panel", [&] { Form->SetBiDiMode(bdRightToLeftNoAlign); },
       bdLeftToRight, bdLeftToRight, bdLeftToRight, 3, 3, false},
      {"set back: the form's value at once", [&] { panel->SetParentBiDiMode(true); },
       bdRightToLeftNoAlign, bdRightToLeftNoAlign, bdRightToLeftNoAlign, 4, 4, true},
      {"the parent's value set as its own is still its own", [&] { panel->SetBiDiMode(bdRightToLeftNoAlign); },
       bdRightToLeftNoAlign, bdRightToLeftNoAlign, bdRightToLeftNoAlign, 4, 4, false},
  };
  for (const Step& step : steps) {
    step.Do();
    EXPECT_EQ(panel->BiDiMode(), step.Panel) << step.What;
    EXPECT_EQ(inner->BiDiMode(), step.Inner) << step.What;
    EXPECT_EQ(graphic->BiDiMode(), step.Graphic) << step.What;
    EXPECT_EQ(panel->Changes, step.PanelChanges) << step.What;
    EXPECT_EQ(inner->Changes, step.InnerChanges) << step.What;
    EXPECT_EQ(panel->ParentBiDiMode(), step.PanelFollows) << step.What;
    EXPECT_TRUE(inner->ParentBiDiMode()) << step.What;
  }
  ShowForm();
  EXPECT_EQ(panel->BoundsRect().Left, 10) << "the layout is not mirrored";
}

// A control that does something with a new font of its own (an edit lays its
// text out in it) does it for the parent's font too.
TEST_F(WinTest, AnEditLaysItsTextOutInTheParentsNewFont) {
  Form->Font()->SetSize(8);
  auto* edit = new TEdit(Form);
  edit->SetBounds(10, 10, 300, 40);
  edit->SetParent(Form);
  edit->SetText("HgHg");
  ShowForm();
  const auto rightOfText = [&] { return LOWORD(static_cast<DWORD>(edit->Perform(EM_POSFROMCHAR, 4, 0))); };
  const int small = rightOfText();
  Form->Font()->SetSize(20);
  EXPECT_EQ(edit->Font()->Size(), 20);
  EXPECT_GT(rightOfText(), small * 2) << "laid out at 20 points, not at 8";
}

}  // namespace

TEST(Accelerators, TheCharacterAfterTheMarkMatchesWholeAndInEitherCase) {
  struct Case {
    const char* caption;
    char32_t typed;
    bool accel;
  } cases[] = {
      {"&Datei", U'd', true},      {"&Datei", U'D', true},   {"&Über", U'ü', true}, {"&Über", U'Ü', true},
      {"&Über", U'U', false},      {"Gr&öße", U'Ö', true},   {"Gr&öße", U'o', false}, {"&&Öl", U'Ö', false},
      {"Stra&ße", U'ß', true},     {"Stra&ße", U's', false}, {"Ende&", U'e', false},  {"&€ Preis", U'€', true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAccel(Word(c.typed), c.caption), c.accel) << c.caption << " " << Utf8Char(c.typed);
}

TEST(Hints, TheShortHintIsTheTextBeforeTheFirstBar) {
  struct Case {
    const char* hint;
    const char* shortHint;
  } cases[] = {
      {"", ""},
      {"Nächster Datensatz", "Nächster Datensatz"},
      {"Weiter|Geht zum nächsten Datensatz", "Weiter"},
      {"a|b|c", "a"},
      {"|nur lang", ""},
      {"nur kurz|", "nur kurz"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetShortHint(c.hint), c.shortHint) << c.hint;
}

namespace {

// A control answering another control's menu, as an inner control answers its host's.
class TBorrowingProbe : public TProbe {
 public:
  using TProbe::TProbe;
  TControl* Lender = nullptr;
  TPopupMenu* GetPopupMenu() override { return Lender ? Lender->PopupMenu() : TProbe::GetPopupMenu(); }
};

TEST_F(WinTest, AContextClickAndTheShortcutSearchUseTheMenuAControlAnswers) {
  auto* host = AddProbe(Form, "Host", 10, 10, 200, 100);
  auto* inner = new TBorrowingProbe(Form);
  inner->SetParent(host);
  inner->SetBounds(5, 5, 50, 30);
  inner->Lender = host;
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Suchen");
  item->SetShortCut(ShortCut('F', TShiftState{ssCtrl}));
  int clicks = 0;
  item->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  menu->Items()->Add(item);
  host->SetPopupMenu(menu);
  ShowForm();

  std::vector<TControl*> shownFor;
  auto* const previous = PopupMenuHandler;
  static std::vector<TControl*>* record = nullptr;
  record = &shownFor;
  PopupMenuHandler = [](TPopupMenu*, TControl* c, TPoint) { record->push_back(c); };
  inner->Perform(WM_CONTEXTMENU, 0, PointToLParam(inner->ClientToScreen(TPoint(3, 3))));
  PopupMenuHandler = previous;
  EXPECT_EQ(shownFor, std::vector<TControl*>{inner}) << "the host's menu, shown for the inner control";
  EXPECT_EQ(inner->PopupMenu(), nullptr) << "the property itself stays empty";

  inner->Lender = nullptr;
  TMessage key{WM_KEYDOWN, 'F', 0, 0};
  InputKey(VK_CONTROL, true);
  EXPECT_TRUE(MenuShortCutHandler(inner, key)) << "found up the parent chain";
  InputKey(VK_CONTROL, false);
  EXPECT_EQ(clicks, 1);
}

// Scaling: bounds by the flags (while loading only those set), right and
// bottom edges as points, an own font by sfFont, children before the parent.
TEST_F(WinTest, ChangeScaleScalesBoundsAndOwnFontsOfAControlAndItsChildren) {
  auto* panel = AddProbe(Form, "Panel", 10, 20, 100, 50);
  auto* child = AddProbe(panel, "Child", 3, 5, 31, 11);
  child->Font()->SetSize(10);  // its own font now
  auto* follower = AddProbe(panel, "Follower", 34, 5, 10, 10);
  const int followerSize = follower->Font()->Size();
  panel->ScaleBy(3, 2);
  EXPECT_EQ(panel->BoundsRect(), TRect(15, 30, 165, 105));
  EXPECT_EQ(child->BoundsRect(), TRect(5, 8, 51, 24)) << "3*1.5 and 34*1.5 rounded as MulDiv does";
  EXPECT_EQ(follower->Left(), child->BoundsRect().Right) << "neighbours stay flush";
  EXPECT_EQ(child->Font()->Size(), 15);
  EXPECT_EQ(follower->Font()->Size(), followerSize) << "a parent's font is not scaled twice";

  panel->ScaleBy(2, 2);
  EXPECT_EQ(panel->BoundsRect(), TRect(15, 30, 165, 105)) << "M = D does nothing";

  auto* loading = AddProbe(Form, "Loading", 10, 10, 40, 40);
  loading->Font()->SetSize(9);
  loading->BeginLoading();
  loading->SetScalingFlags(TScalingFlags{sfWidth, sfFont});
  loading->ScaleBy(2, 1);
  EXPECT_EQ(loading->BoundsRect(), TRect(10, 10, 100, 50)) << "width only: the right edge scaled as a point";
  EXPECT_EQ(loading->Font()->Size(), 18);
  EXPECT_TRUE(loading->ScalingFlags().Empty()) << "the flags are used once";
  loading->ScaleBy(2, 1);
  EXPECT_EQ(loading->BoundsRect(), TRect(10, 10, 100, 50)) << "while loading without flags nothing scales";
  loading->EndLoading();
}

// Controls measure their texts without a window on one shared DC: each measure
// answers what a DC holding the font answers, whatever font was measured (and
// freed) before it.
TEST_F(WinTest, TextMeasuredWithoutAWindowIsWhatADCHoldingTheFontMeasures) {
  struct TCase {
    const char* face;
    int height;
    TFontStyles style;
    const char* text;
    int width;
    UINT format;
  } cases[] = {
      {"MS Sans Serif", -11, {}, "Tabellenübersicht", 0, DT_SINGLELINE},
      {"Arial", -16, TFontStyles{fsBold}, "&Datei", 0, DT_SINGLELINE},
      {"Arial", -16, TFontStyles{fsBold}, "&Datei", 0, DT_SINGLELINE | DT_NOPREFIX},
      {"Courier New", -13, TFontStyles{fsItalic}, "a\tb", 0, DT_SINGLELINE | DT_EXPANDTABS},
      {"Times New Roman", -12, {}, "ein Text, der umbrechen muss, weil er lang ist", 60, DT_WORDBREAK},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.text);
    auto font = std::make_unique<TFont>();
    font->SetName(c.face);
    font->SetHeight(c.height);
    font->SetStyle(c.style);
    TBitmap reference(1, 1);
    reference.Canvas()->Font()->Assign(font.get());
    TRect expected(0, 0, c.width, 0);
    DrawText(reference.Canvas()->Handle(), c.text, expected, c.format | DT_CALCRECT);
    EXPECT_EQ(CalcTextRect(font.get(), c.text, TRect(0, 0, c.width, 0), c.format), expected);
    EXPECT_EQ(FontTextExtent(font.get(), c.text), reference.Canvas()->TextExtent(c.text));
    font.reset();  // its handle goes with it; the next measure must not meet it
  }
}

// Mirrored for right-to-left reading: every child's left edge inside the
// client area, alLeft and alRight swapped, the grandchildren only with AllLevels.
TEST_F(WinTest, FlippedChildrenAreMirroredInsideTheClientArea) {
  TProbe* panel = AddProbe(Form, "Panel", 10, 10, 200, 150);
  TProbe* a = AddProbe(panel, "A", 10, 5, 50, 20);
  TProbe* inner = AddProbe(panel, "Inner", 100, 40, 80, 60);
  TProbe* deep = AddProbe(inner, "Deep", 5, 5, 20, 20);
  auto* side = new TGraphicControl(Form);
  side->SetParent(panel);
  side->SetBounds(0, 0, 30, 150);
  side->SetAlign(alLeft);
  ShowForm();
  ASSERT_EQ(panel->ClientWidth(), 200);
  panel->FlipChildren(false);
  EXPECT_EQ(a->Left(), 140);
  EXPECT_EQ(inner->Left(), 20);
  EXPECT_EQ(deep->Left(), 5) << "one level only";
  EXPECT_EQ(side->Align(), alRight);
  EXPECT_EQ(side->Left(), 170);
  panel->FlipChildren(true);
  EXPECT_EQ(a->Left(), 10);
  EXPECT_EQ(inner->Left(), 100);
  EXPECT_EQ(deep->Left(), 55) << "all levels";
  EXPECT_EQ(side->Align(), alLeft);
  EXPECT_EQ(side->Left(), 0);
}

}  // namespace
