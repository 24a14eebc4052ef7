// Colour and font taken from the parent: followed down the tree while the
// control's own flags are set, given up by the control's own setting, taken
// again when the flag is set back, and taken on insertion into a parent.
#include "WinTestSupport.h"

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
