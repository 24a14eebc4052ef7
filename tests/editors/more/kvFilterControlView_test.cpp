// The filter builder's layout, hit test and painting over a small tree on a
// shown form: button widths, indents, value slots and the add buttons, the
// part under each point, the dotted level lines, embossed texts while there
// are no items and the active value slot on the window colour.
#include <gtest/gtest.h>

#include <set>

#include "editors/more/kvFilterControl.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/PixelSupport.h"
#include "tests/editors/more/FakeFilterLink.h"

namespace {

class FilterViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 700, 400);
    Link = new TFakeFilterLink(Form);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    Control = new TkvFilterControl(Form);
    Control->SetBounds(10, 10, 640, 300);
    Control->SetParent(Form);
    Control->SetLinkComponent(Link);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  // root, a pattern on Name, a group holding a range and a list on Alter.
  void BuildTree() {
    Control->AddCondition(nullptr);
    First = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    First->Values.ValueAt(0)->Value = "A%";
    First->Values.ValueAt(0)->ValueText = "A%";
    Control->AddGroup();
    Group = static_cast<TkvGroupViewInfo*>(Control->RowList()[2]);
    Range = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    Range->SetItem(1);
    Range->Operator = boBetween;
    Range->AdjustValues(false);
    Control->AddCondition(Group);
    List = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    List->SetItem(1);
    List->Operator = boIn;
    List->AdjustValues(false);
    List->Values.AddValue(7, "7");
    Control->LayoutChanged();
  }
  // Paints the control and answers its off-screen surface.
  TBitmap& Painted() {
    Control->Repaint();
    Pump();
    return *Control->ViewInfo()->Bitmap;
  }
  Integer Width(const TFont* AFont, const String& AText) {
    TkvCanvas* canvas = Control->ViewInfo()->GetCanvas();
    canvas->SetFont(AFont);
    return canvas->TextWidth(AText);
  }
  static TPoint Middle(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

  TForm* Form = nullptr;
  TFakeFilterLink* Link = nullptr;
  TkvFilterControl* Control = nullptr;
  TkvConditionViewInfo* First = nullptr;
  TkvGroupViewInfo* Group = nullptr;
  TkvConditionViewInfo* Range = nullptr;
  TkvConditionViewInfo* List = nullptr;
};

TEST_F(FilterViewTest, RowsAreLaidOutByTheirLevelWithTheirPartsInOrder) {
  BuildTree();
  TkvFilterControlViewInfo* view = Control->ViewInfo();
  TkvCanvas* canvas = view->GetCanvas();
  Integer lines = canvas->GetTextLineHeight(Control->Font());
  for (int i = 0; i < 3; ++i) lines = std::max(lines, canvas->GetTextLineHeight(Control->FontByIndex(i)));
  EXPECT_GE(view->RowHeight, MulDiv(lines, 3, 2)) << "half again the tallest line";
  EXPECT_EQ(view->MinValueWidth, 12 * Width(Control->Font(), "0"));
  TRect client;
  Control->GetClientBounds(client);
  const Integer h = view->RowHeight;
  struct Row {
    TkvCustomRowViewInfo* row;
    Integer level;
    Integer buttonWidth;
  };
  const Row rows[] = {
      {Control->Root(), 0, Width(Control->Font(), "Filter00")},
      {First, 1, 3 * Width(Control->Font(), "0")},
      {Group, 1, 3 * Width(Control->Font(), "0")},
      {Range, 2, 3 * Width(Control->Font(), "0")},
      {List, 2, 3 * Width(Control->Font(), "0")},
  };
  Integer index = 0;
  Integer widest = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(index);
    EXPECT_EQ(r.row->RowBounds.Top, client.Top + index * h);
    EXPECT_EQ(r.row->RowBounds.Height(), h);
    EXPECT_EQ(r.row->Level, r.level);
    EXPECT_EQ(r.row->Indent, r.level * h);
    EXPECT_EQ(r.row->ButtonBounds.Left, client.Left + r.level * h + 4);
    EXPECT_EQ(r.row->ButtonBounds.Width(), r.buttonWidth);
    EXPECT_EQ(r.row->ButtonBounds.Height(), h - 4);
    EXPECT_EQ(r.row->ButtonBounds.Top, r.row->RowBounds.Top + 2) << "centred";
    widest = std::max(widest, r.row->GetWidth());
    ++index;
  }
  EXPECT_EQ(Control->Root()->ButtonCaption, "Filter");
  EXPECT_EQ(First->ButtonCaption, "...");
  EXPECT_EQ(Group->BoolOperatorBounds.Left, Group->ButtonBounds.Right + 8);
  EXPECT_EQ(Group->BoolOperatorBounds.Width(), Width(Control->FontBoolOperator(), "AND") + 2);
  EXPECT_EQ(Group->CaptionBounds.Left, Group->BoolOperatorBounds.Right + 8);
  EXPECT_EQ(First->ItemBounds.Left, First->ButtonBounds.Right + 8);
  EXPECT_EQ(First->ItemBounds.Width(), Width(Control->FontItem(), "Name") + 2);
  EXPECT_EQ(First->OperatorBounds.Left, First->ItemBounds.Right + 8);
  EXPECT_EQ(First->OperatorText, "like");
  EXPECT_EQ(First->Values.ValueAt(0)->ValueBounds.Left, First->OperatorBounds.Right + 8);
  // A range: "and" between its two slots; a list: "(" first, ", " between, the "+" after ")".
  const TRect& low = Range->Values.ValueAt(0)->ValueBounds;
  EXPECT_EQ(Range->Values.Separator, "and");
  EXPECT_EQ(Range->Values.ValueAt(1)->ValueBounds.Left, low.Right + Width(Control->FontValue(), "and") + 8);
  EXPECT_TRUE(Range->Values.AddButtonBounds.IsEmpty());
  EXPECT_EQ(List->Values.ValueAt(0)->ValueBounds.Left, List->OperatorBounds.Right + 8 + Width(Control->FontValue(), "("));
  const TRect& last = List->Values.ValueAt(1)->ValueBounds;
  EXPECT_EQ(List->Values.AddButtonBounds.Left, last.Right + Width(Control->FontValue(), ")0"));
  EXPECT_EQ(List->Values.AddButtonBounds.Width(), Width(Control->FontValue(), "000"));
  EXPECT_EQ(List->GetWidth(), List->ButtonBounds.Width() + List->Indent + 5 + List->ItemBounds.Width() +
                                  List->OperatorBounds.Width() + List->Values.AddButtonBounds.Right -
                                  List->OperatorBounds.Right + 16);
  // The add-condition button below the last row at its indent.
  EXPECT_EQ(view->AddConditionBounds.Left, client.Left + List->Indent + 4);
  EXPECT_EQ(view->AddConditionBounds.Top, client.Top + 5 * h + 2);
  EXPECT_EQ(view->AddConditionBounds.Width(), Width(Control->Font(), view->AddConditionCaption + "00"));
  EXPECT_EQ(view->MaxRowWidth, std::max(widest, view->AddConditionBounds.Width() + List->Indent + 4));
}

TEST_F(FilterViewTest, TheFocusedValueSlotIsNeverNarrowerThanTwelveZeros) {
  BuildTree();
  const Integer narrow = List->Values.ValueAt(1)->ValueBounds.Width();
  ASSERT_LT(narrow, Control->ViewInfo()->MinValueWidth) << "a short value unfocused";
  Control->SetFocus();
  Pump();
  Control->FocusRow(List);
  Control->SetFocusedPart(fhcValue, 1);
  EXPECT_EQ(List->Values.ValueAt(1)->ValueBounds.Width(), Control->ViewInfo()->MinValueWidth);
  EXPECT_EQ(List->Values.ValueAt(0)->ValueBounds.Width(), List->Values.ValueAt(0)->ValueBounds.Width());
  const TRect focus = Control->ViewInfo()->FocusBounds;
  TRect expected = List->Values.ValueAt(1)->ValueBounds;
  InflateRect(expected, 1, 1);
  EXPECT_EQ(focus, expected) << "the focus rectangle a pixel around the slot";
  Control->SetFocusedPart(fhcButton);
  EXPECT_TRUE(Control->ViewInfo()->FocusBounds.IsEmpty()) << "buttons show the focus by their state";
  EXPECT_EQ(List->ButtonState, kvbsDefault);
}

TEST_F(FilterViewTest, TheHitTestFindsEachPart) {
  BuildTree();
  TkvFilterControlViewInfo* view = Control->ViewInfo();
  struct Case {
    const char* name;
    TPoint point;
    Byte code;
    TkvCustomRowViewInfo* row;
    Integer valueIndex;
  };
  const Case cases[] = {
      {"the root button", Middle(Control->Root()->ButtonBounds), fhcButton, Control->Root(), -1},
      {"the root's bool operator", Middle(Control->Root()->BoolOperatorBounds), fhcBoolOperator, Control->Root(), -1},
      {"a group's caption is no part", Middle(Group->CaptionBounds), fhcNone, Group, -1},
      {"an item", Middle(First->ItemBounds), fhcItem, First, -1},
      {"an operator", Middle(First->OperatorBounds), fhcOperator, First, -1},
      {"the second value of a range", Middle(Range->Values.ValueAt(1)->ValueBounds), fhcValue, Range, 1},
      {"the add-value button", Middle(List->Values.AddButtonBounds), fhcAddValue, List, -1},
      {"the add-condition button", Middle(view->AddConditionBounds), fhcAddCondition, Control->FocusedRow(), -1},
      {"a row's empty end", TPoint(600, Middle(First->RowBounds).Y), fhcNone, First, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterHitInfo info;
    view->HitTest(TShiftState{ssShift}, c.point, info);
    EXPECT_EQ(info.HitCode, c.code);
    EXPECT_EQ(info.HitRow, c.row);
    EXPECT_EQ(info.HitValueIndex, c.valueIndex);
    EXPECT_EQ(info.HitPoint, c.point);
    EXPECT_TRUE(info.HitShift.Contains(ssShift));
  }
  FilterHitInfo outside;
  view->HitTest(TShiftState(), TPoint(-5, 5), outside);
  EXPECT_EQ(outside.HitCode, fhcNone);
  EXPECT_EQ(outside.HitRow, Control->FocusedRow()) << "outside: the focused row";
}

TEST_F(FilterViewTest, LevelLinesAreDottedAndTheLastChildDrawsOnlyTheUpperHalf) {
  BuildTree();
  TBitmap& shot = Painted();
  const COLORREF dark = ColorToRGB(cl3DDkShadow), face = ColorToRGB(Control->Color());
  auto column = [&](TkvCustomRowViewInfo* ARow, Integer AFrom, Integer ATo) {
    const Integer x = ARow->Parent->ButtonBounds.Left + ARow->ButtonBounds.Width() / 2;
    std::vector<COLORREF> seen;
    for (Integer y = ARow->RowBounds.Top + AFrom; y < ARow->RowBounds.Top + ATo; ++y) seen.push_back(Px(shot, x, y));
    return seen;
  };
  const Integer half = First->RowBounds.Height() / 2;
  // A child that is not the last: the whole height, dark and face in turn.
  std::vector<COLORREF> line = column(First, 0, First->RowBounds.Height());
  for (size_t i = 1; i < line.size(); ++i) {
    ASSERT_TRUE(line[i] == dark || line[i] == face) << i;
    EXPECT_NE(line[i], line[i - 1]) << "dotted at " << i;
  }
  // The last child of the group: the upper half only.
  std::vector<COLORREF> upper = column(List, 0, half), lower = column(List, half + 1, List->RowBounds.Height());
  EXPECT_TRUE(std::count(upper.begin(), upper.end(), dark) > 0);
  EXPECT_EQ(std::count(lower.begin(), lower.end(), dark), 0);
  // The horizontal stroke to the button.
  const Integer y = List->RowBounds.Top + half;
  Integer darkOnStroke = 0;
  for (Integer x = List->Parent->ButtonBounds.Left + List->ButtonBounds.Width() / 2; x < List->ButtonBounds.Left - 3; ++x)
    darkOnStroke += Px(shot, x, y) == dark;
  EXPECT_GT(darkOnStroke, 0);

  Control->SetShowLevelLines(false);
  TBitmap& plain = Painted();
  Integer darkLeft = 0;
  for (TkvCustomRowViewInfo* row : Control->RowList())
    for (Integer py = row->RowBounds.Top; py < row->RowBounds.Bottom; ++py)
      for (Integer x = 0; x < row->ButtonBounds.Left - 1; ++x) darkLeft += Px(plain, x, py) == dark;
  EXPECT_EQ(darkLeft, 0) << "no lines";
}

TEST_F(FilterViewTest, WithoutItemsTextsAreEmbossedAndTheFocusRunsInsideTheClientArea) {
  auto* lonely = new TkvFilterControl(Form);
  lonely->SetBounds(10, 320, 300, 60);
  lonely->SetParent(Form);
  lonely->SetFocus();
  Pump();
  lonely->Repaint();
  Pump();
  TBitmap& shot = *lonely->ViewInfo()->Bitmap;
  std::set<COLORREF> seen;
  const TRect& caption = lonely->Root()->CaptionBounds;
  for (Integer y = caption.Top; y < caption.Bottom; ++y)
    for (Integer x = caption.Left; x < caption.Right; ++x) seen.insert(Px(shot, x, y));
  EXPECT_TRUE(seen.count(ColorToRGB(clBtnHighlight))) << "the highlight a pixel down and right";
  EXPECT_TRUE(seen.count(ColorToRGB(clBtnShadow)));
  EXPECT_FALSE(seen.count(ColorToRGB(clWindowText)));
  EXPECT_EQ(lonely->Root()->ButtonState, kvbsDisabled);
  TRect client;
  lonely->GetClientBounds(client);
  InflateRect(client, -2, -2);
  EXPECT_EQ(lonely->ViewInfo()->FocusBounds, client);

  // With items the same caption is drawn once in the font's colour.
  Control->SetFocus();
  Pump();
  TBitmap& enabled = Painted();
  std::set<COLORREF> normal;
  const TRect& rootCaption = Control->Root()->CaptionBounds;
  for (Integer y = rootCaption.Top; y < rootCaption.Bottom; ++y)
    for (Integer x = rootCaption.Left; x < rootCaption.Right; ++x) normal.insert(Px(enabled, x, y));
  EXPECT_TRUE(normal.count(ColorToRGB(Control->Font()->Color())));
  EXPECT_FALSE(normal.count(ColorToRGB(clBtnHighlight)));
}

TEST_F(FilterViewTest, TheActiveValueSlotStandsOnTheWindowColour) {
  BuildTree();
  Control->SetFocus();
  Pump();
  Control->FocusRow(Range);
  Control->SetFocusedPart(fhcValue, 0);
  TBitmap& shot = Painted();
  const TRect active = Range->Values.ValueAt(0)->ValueBounds;
  const TRect other = Range->Values.ValueAt(1)->ValueBounds;
  EXPECT_EQ(Px(shot, active.Right - 3, active.Top + 3), ColorToRGB(clWindow));
  EXPECT_EQ(Px(shot, other.Right - 3, other.Top + 3), ColorToRGB(Control->Color()));
}

TEST_F(FilterViewTest, ANullValueShowsTheNullString) {
  BuildTree();
  Control->SetNullString("(nichts)");
  Control->LayoutChanged();
  auto* info = dynamic_cast<TkvCustomTextEditViewInfo*>(Range->Values.ValueAt(0)->ValueViewInfo.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->DisplayText, "(nichts)");
}

TEST_F(FilterViewTest, ANullStringSetBeforeTheWindowSurvivesItsMaking) {
  auto* made = new TkvFilterControl(Form);
  EXPECT_EQ(made->NullString(), "<empty>");
  made->SetNullString("(leer)");
  made->SetParent(Form);
  made->HandleNeeded();
  Pump();
  EXPECT_EQ(made->NullString(), "(leer)") << "the user's value stays";
  auto* plain = new TkvFilterControl(Form);
  plain->SetParent(Form);
  plain->HandleNeeded();
  EXPECT_EQ(plain->NullString(), "<empty>");
}

TEST_F(FilterViewTest, TheLayoutNeverScrollsAboveTheFirstRow) {
  BuildTree();
  Control->SetTopRow(3);
  EXPECT_EQ(Control->TopRow(), 0) << "everything fits: the rows come back to the first";
  Control->SetHeight(60);
  Pump();
  Control->SetTopRow(4);
  EXPECT_GT(Control->TopRow(), 0);
  Control->SetHeight(290);
  Pump();
  EXPECT_EQ(Control->TopRow(), 0);
  TRect client;
  Control->GetClientBounds(client);
  EXPECT_EQ(Control->Root()->RowBounds.Top, client.Top);
}

}  // namespace
