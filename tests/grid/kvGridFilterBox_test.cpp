// The filter box: where it stands among the view's parts, its height, text
// and buttons as its settings and the filter say, the clicks of its close,
// activate and customize buttons (the filter builder run through the
// scripted presenter), the buttons drawn by each look and feel in each mouse
// state, the text as a link to the history (hot and underlined only while
// the history has entries, pressing it presses the drop-down button) and
// the place of the history under the text.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "editors/kvFilterControlUtils.h"
#include "editors/more/kvFilterControl.h"
#include "editors/more/kvFilterControlDialog.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/ModalSteps.h"
#include "tests/grid/GridTestPaint.h"
#include "tests/grid/GridTestTableLayout.h"

namespace {

using gridtest::TableLayoutFixture;

enum { kClose, kActivate, kCustomize, kDropDown };

struct FilterBoxFixture : TableLayoutFixture<> {
  void SetUp() override {
    TableLayoutFixture<>::SetUp();
    name->SetCaption("Name");
    Fill(3);
  }
  TkvGridFilterViewInfo* Box() const { return Info()->FilterViewInfo(); }
  TkvGridFilterButtonsViewInfo* Buttons() const { return Box()->ButtonsViewInfo(); }
  TkvCustomGridFilterButtonViewInfo* Button(int AIndex) const { return Buttons()->Items(AIndex); }
  TkvDataFilterCriteria* Filter() const { return view->DataController()->Filter(); }
  TkvLookAndFeelPainterClass Painter() const { return view->GetLookAndFeelPainter(); }
  // Name = AValue becomes the filter (none for an empty text).
  void SetFilter(const String& AValue) {
    Filter()->BeginUpdate();
    Filter()->Clear();
    if (!AValue.empty()) Filter()->AddItem(nullptr, name, coEqual, Variant(AValue), AValue);
    Filter()->EndUpdate();
    Filter()->SetActive(true);
  }
  void AddHistory(const String& AValue) {
    SetFilter(AValue);
    view->Filtering()->AddFilterToHistory(nullptr);
  }
  TRect TextRect() const {
    TRect r;
    Box()->GetAlignedTextRect(r);
    return r;
  }
  TPoint Centre(const TRect& R) const { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  void Press(const TPoint& P) { view->Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, P.X, P.Y); }
  void Release(const TPoint& P) { view->Controller()->MouseUp(mbLeft, TShiftState(), P.X, P.Y); }
  void Click(const TPoint& P) {
    Press(P);
    Release(P);
    Layout();
  }
  void Hover(const TPoint& P) { view->Controller()->MouseMove(TShiftState(), P.X, P.Y); }
};

TEST_F(FilterBoxFixture, TheBoxStandsBelowTheFooterOrBetweenTheGroupByBoxAndTheHeader) {
  view->FilterBox()->SetVisible(fvAlways);
  view->OptionsView()->SetGroupByBox(true);
  view->OptionsView()->SetFooter(true);
  Layout();
  TRect client;
  Info()->Site()->GetClientBounds(client);
  TkvCustomGridPartViewInfo* box = Box();
  ASSERT_TRUE(box && Info()->FooterViewInfo() && Info()->HeaderViewInfo() && Info()->GroupByBoxViewInfo());
  EXPECT_EQ(box->Bounds().Bottom, client.Bottom) << "at the very bottom, by default";
  EXPECT_EQ(box->Bounds().Left, client.Left);
  EXPECT_EQ(box->Bounds().Right, client.Right) << "the whole width";
  EXPECT_EQ(Info()->FooterViewInfo()->Bounds().Bottom, box->Bounds().Top) << "the footer above it";

  view->FilterBox()->SetPosition(fpTop);
  Layout();
  box = Box();
  EXPECT_EQ(Info()->GroupByBoxViewInfo()->Bounds().Bottom, box->Bounds().Top);
  EXPECT_EQ(box->Bounds().Bottom, Info()->HeaderViewInfo()->Bounds().Top) << "between the group-by box and the header";
  EXPECT_EQ(Info()->FooterViewInfo()->Bounds().Bottom, client.Bottom);

  // It does not move with the columns.
  const TRect before = box->Bounds();
  Info()->Offset(0, -20, 0);
  EXPECT_EQ(box->Bounds(), before);
}

TEST_F(FilterBoxFixture, VisibilityTextAndButtonsFollowTheSettingsAndTheFilter) {
  struct Case {
    const char* what;
    TkvGridFilterVisible visible;
    const char* filter;
    bool customize;
    int history;  // entries besides the current filter
    bool shown;
    std::array<bool, 4> buttons;  // close, activate, customize, drop-down
  };
  const Case cases[] = {
      {"empty, always", fvAlways, "", true, 0, true, {false, false, true, false}},
      {"empty, always, with history", fvAlways, "", true, 1, true, {false, false, true, true}},
      {"empty, always, no button", fvAlways, "", false, 0, true, {false, false, false, false}},
      {"empty, when not empty", fvNonEmpty, "", true, 0, false, {}},
      {"a filter, when not empty", fvNonEmpty, "A", true, 0, true, {true, true, true, false}},
      {"a filter, never", fvNever, "A", true, 1, false, {}},
      {"a filter and history", fvAlways, "A", false, 1, true, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->Filtering()->MRUItems()->Clear();
    view->Filtering()->MRUItems()->RefreshVisibleItems();
    for (int i = 0; i < c.history; ++i) AddHistory("H" + IntToStr(i));
    SetFilter(c.filter);
    view->FilterBox()->SetVisible(c.visible);
    view->FilterBox()->SetCustomizeDialog(c.customize);
    Layout();
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->GetVisible(), c.shown);
    if (!c.shown) {
      EXPECT_EQ(Box()->PartHeight(), 0);
      continue;
    }
    String text;
    Box()->GetText(text);
    if (*c.filter)
      EXPECT_NE(text.find("Name"), String::npos) << text;
    else
      EXPECT_EQ(text, "<Filter is Empty>");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Button(i)->GetVisible(), c.buttons[i]) << "button " << i;
    const bool anyButton = c.buttons[0] || c.buttons[1] || c.buttons[2] || c.buttons[3];
    if (!anyButton) {
      EXPECT_EQ(Buttons()->GetHeight(), 0);
      EXPECT_EQ(Buttons()->GetLeftWidth(), 0);
      EXPECT_EQ(Buttons()->GetRightWidth(), 0);
    }
    EXPECT_EQ(Box()->PartHeight(), std::max(Box()->TextHeightWithOffset() + 6, Buttons()->GetHeight()));
  }
}

TEST_F(FilterBoxFixture, TheButtonsStandFromBothEndsInwardsAndTheDropDownFollowsAShortText) {
  view->FilterBox()->SetVisible(fvAlways);
  AddHistory("B");
  SetFilter("A");
  Layout();
  const TRect box = Box()->Bounds();
  const TSize close = Painter()->FilterCloseButtonSize();
  const TSize activate = Painter()->FilterActivateButtonSize();
  const TRect closeBounds = Button(kClose)->Bounds();
  EXPECT_EQ(closeBounds, TRect(box.Left + 4, MulDiv(box.Top + box.Bottom - close.cy, 1, 2), box.Left + 4 + close.cx,
                               MulDiv(box.Top + box.Bottom - close.cy, 1, 2) + close.cy));
  EXPECT_EQ(Button(kActivate)->Bounds().Left, closeBounds.Right + 4);
  EXPECT_EQ(Button(kActivate)->Bounds().Width(), activate.cx);
  EXPECT_EQ(Button(kCustomize)->Bounds().Right, box.Right - 4) << "the customize button is the rightmost";
  EXPECT_EQ(Button(kDropDown)->Bounds().Width(), close.cx) << "the drop-down button has the close button's size";
  EXPECT_EQ(Button(kDropDown)->Bounds().Height(), close.cy);
  EXPECT_EQ(Button(kDropDown)->Bounds().Left, TextRect().Right + 9) << "9 pixels after a short text";
  EXPECT_EQ(Buttons()->GetLeftWidth(), close.cx + 4 + activate.cx + 4 + 4);
  EXPECT_EQ(Buttons()->GetRightWidth(),
            Button(kCustomize)->CalculateWidth() + 4 + close.cx + 4 + 4);
  TRect text;
  Box()->GetTextBounds(text);
  EXPECT_EQ(text.Left, box.Left + 2 + Buttons()->GetLeftWidth() + 3);
  EXPECT_EQ(text.Right, box.Right - 2 - Buttons()->GetRightWidth() - 3);

  // A long text leaves the drop-down button next to the customize button.
  SetFilter(String(200, 'W'));
  Layout();
  EXPECT_EQ(Button(kDropDown)->Bounds().Right, Button(kCustomize)->Bounds().Left - 4);

  // The customize button is its text's size within its borders.
  TkvCustomGridFilterButtonViewInfo* customize = Button(kCustomize);
  const int border = Painter()->ButtonBorderWidth(kvbsNormal), offset = Painter()->ButtonTextOffset();
  EXPECT_EQ(customize->Text(), "Customize...");
  EXPECT_EQ(customize->Bounds().Width(), 2 * border + customize->TextWidthWithOffset() + 2 * offset);
  EXPECT_EQ(customize->Bounds().Height(), 2 * border + customize->TextHeightWithOffset() + 2 * offset);
}

TEST_F(FilterBoxFixture, TheCloseButtonClearsTheFilterAndAnEmptyBoxGoes) {
  SetFilter("A");
  Layout();
  ASSERT_TRUE(Box()->GetVisible());
  EXPECT_GT(Box()->PartHeight(), 0);
  Click(Centre(Button(kClose)->Bounds()));
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_FALSE(Box()->GetVisible());
  EXPECT_EQ(Box()->PartHeight(), 0) << "fvNonEmpty: the strip is gone";
  EXPECT_EQ(Info()->GetBottomPartsHeight(), 0);
}

TEST_F(FilterBoxFixture, TheActivateButtonSwitchesTheFilterAndKeepsItsConditions) {
  SetFilter("A");
  Layout();
  TMemoryStream before;
  Filter()->SaveToStream(&before);
  Click(Centre(Button(kActivate)->Bounds()));
  EXPECT_FALSE(Filter()->Active());
  EXPECT_TRUE(Box()->GetVisible()) << "the conditions are still there";
  Click(Centre(Button(kActivate)->Bounds()));
  EXPECT_TRUE(Filter()->Active());
  TMemoryStream after;
  Filter()->SaveToStream(&after);
  EXPECT_TRUE(StreamsEqual(&before, &after));
}

// "Customize..." runs the view's filter builder modally: a filter built there
// and confirmed becomes the view's filter, switched on and entered into the
// history; a cancelled dialog changes nothing.
TEST_F(FilterBoxFixture, TheCustomizeButtonRunsTheFilterBuilderWhoseConfirmedFilterIsApplied) {
  const char* names[] = {"Anna", "Bert", "Anna"};
  TkvCustomDataController* data = view->DataController();
  for (int r = 0; r < 3; ++r) data->SetValue(r, 0, Variant(names[r]));
  view->FilterBox()->SetVisible(fvAlways);
  Layout();
  TModalStepsPresenter presenter;
  SetDialogPresenter(&presenter);
  presenter.Run({[](TCustomForm* AForm) {
    auto* dialog = dynamic_cast<TfmFilterControlDialog*>(AForm);
    ASSERT_NE(dialog, nullptr) << "the filter builder";
    // Name = Anna, typed into the builder.
    TkvCustomFilterControl* control = dialog->FilterControl;
    control->AddCondition(nullptr);
    auto* condition = static_cast<TkvConditionViewInfo*>(control->FocusedRow());
    condition->SetItem(0);
    condition->Operator = boEquals;
    condition->AdjustValues(false);
    ASSERT_GT(condition->Values.ValueCount(), 0);
    condition->Values.ValueAt(0)->Value = Variant("Anna");
    condition->Values.ValueAt(0)->ValueText = "Anna";
    dialog->btOk->Click();
  }});
  Click(Centre(Button(kCustomize)->Bounds()));
  Application->ProcessMessages();
  EXPECT_EQ(presenter.Done(), 1u) << "the click ran the dialog";
  TkvFilterCriteriaItemList* root = Filter()->Root();
  ASSERT_EQ(root->Count(), 1);
  auto* condition = static_cast<TkvFilterCriteriaItem*>(root->Items(0));
  EXPECT_EQ(condition->GetItemLink(), name);
  EXPECT_EQ(condition->Value().AsString(), "Anna");
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(data->GetFilteredRecordCount(), 2) << "the view is filtered by it";
  EXPECT_EQ(view->Filtering()->MRUItems()->Count(), 1) << "and it entered the history";
  String text;
  Box()->GetText(text);
  EXPECT_NE(text.find("Anna"), String::npos) << text;

  presenter.Run({[](TCustomForm* AForm) { AForm->SetModalResult(mrCancel); }});
  Click(Centre(Button(kCustomize)->Bounds()));
  Application->ProcessMessages();
  EXPECT_EQ(presenter.Done(), 1u);
  EXPECT_EQ(Filter()->Root()->Count(), 1) << "cancelled: the filter stays";
  EXPECT_EQ(data->GetFilteredRecordCount(), 2);
  EXPECT_EQ(view->Filtering()->MRUItems()->Count(), 1);
  SetDialogPresenter(nullptr);
}

// Rows of the text rectangle (and the two below it) in which nearly every
// pixel differs from the strip's background: a line under the text.
int LineRows(TBitmap& ABitmap, const TRect& AText, TColor ABackground) {
  int rows = 0;
  for (int y = AText.Top; y < AText.Bottom + 2; ++y) {
    int ink = 0;
    for (int x = AText.Left; x < AText.Right; ++x)
      if (gridtest::PixelAt(ABitmap, x, y) != ColorToRGB(ABackground)) ++ink;
    if (ink * 10 >= AText.Width() * 9) ++rows;
  }
  return rows;
}

TEST_F(FilterBoxFixture, TheTextIsAHotLinkToTheHistoryUnderlinedOnlyWhileHotOrPressed) {
  view->FilterBox()->SetVisible(fvAlways);
  SetFilter("A");
  Layout();
  const TPoint text = Centre(TextRect());
  EXPECT_FALSE(Box()->GetHotTrack()) << "no history, no link";
  Hover(text);
  EXPECT_EQ(Box()->State(), gcsNormal);

  AddHistory("B");
  SetFilter("A");
  Layout();
  ASSERT_TRUE(Box()->GetHotTrack());
  const TColor background = Box()->Params().Color;
  TBitmap shot;
  gridtest::PaintSite(view->GetSite(), shot);
  EXPECT_TRUE(gridtest::HasInk(shot, TextRect(), background)) << "the text is painted";
  EXPECT_EQ(LineRows(shot, TextRect(), background), 0) << "not underlined";
  Hover(Centre(TextRect()));
  EXPECT_EQ(Box()->State(), gcsHot);
  gridtest::PaintSite(view->GetSite(), shot);
  EXPECT_GE(LineRows(shot, TextRect(), background), 1) << "underlined";
  Hover(TPoint(Box()->Bounds().Right - 1, Box()->Bounds().Top + 1));
  EXPECT_EQ(Box()->State(), gcsNormal) << "off the text";
  gridtest::PaintSite(view->GetSite(), shot);
  EXPECT_EQ(LineRows(shot, TextRect(), background), 0) << "not underlined once the mouse left";

  // Pressed, with the history open under it, the text stays underlined.
  TkvGridFilterMRUItemsPopup* history = view->TableController()->GetFilterMRUItemsPopup();
  history->SetModalMode(false);
  Hover(Centre(TextRect()));
  Press(Centre(TextRect()));
  ASSERT_EQ(Box()->State(), gcsPressed);
  gridtest::PaintSite(view->GetSite(), shot);
  EXPECT_GE(LineRows(shot, TextRect(), background), 1) << "underlined while pressed";
  history->ClosePopup();
  Hover(TPoint(Box()->Bounds().Right - 1, Box()->Bounds().Top + 1));
  gridtest::PaintSite(view->GetSite(), shot);
  EXPECT_EQ(LineRows(shot, TextRect(), background), 0) << "the underline goes with the history";
}

TEST_F(FilterBoxFixture, PressingTheTextPressesTheDropDownButtonAndTheHistoryStandsUnderTheText) {
  view->FilterBox()->SetVisible(fvAlways);
  AddHistory("B");
  SetFilter("A");
  Layout();
  TkvGridFilterMRUItemsPopup* history = view->TableController()->GetFilterMRUItemsPopup();
  history->SetModalMode(false);
  TkvCustomGridFilterButtonViewInfo* dropDown = Button(kDropDown);
  Hover(Centre(TextRect()));
  Press(Centre(TextRect()));
  EXPECT_EQ(Box()->State(), gcsPressed);
  EXPECT_EQ(dropDown->State(), gcsPressed);
  dropDown->SetState(gcsNormal);
  EXPECT_EQ(Box()->State(), gcsNormal) << "the history closed: the text lets go too";

  history->ClosePopup();
  TRect owner;
  dropDown->GetOwnerBounds(owner);
  TRect text;
  Box()->GetTextBounds(text);
  EXPECT_EQ(owner.Left, text.Left - history->GetBorderWidth(psLeft) - history->GetTextOffset())
      << "the popup's frame and its entries' padding left of the text";
  EXPECT_EQ(owner.Top, dropDown->Bounds().Top);
  EXPECT_EQ(owner.Right, dropDown->Bounds().Right);
}

// The buttons in the state the mouse gives them, drawn by the look and feel:
// within each button's bounds the site shows exactly the look-and-feel
// painter's drawing of that button in that state, over the box's own paint.
TEST_F(FilterBoxFixture, TheButtonsAreDrawnAsTheLookAndFeelDrawsThemNormalHotAndPressed) {
  view->FilterBox()->SetVisible(fvAlways);
  AddHistory("B");
  SetFilter("A");
  TkvGridFilterMRUItemsPopup* history = view->TableController()->GetFilterMRUItemsPopup();
  history->SetModalMode(false);
  // Named pixels the states are told by: the frame's top-left corner (0, 0)
  // and the face inside the frame (2, 2).
  enum Face { kHotFace = -1, kPressedFace = -2 };
  struct Named {
    TkvLookAndFeelKind kind;
    int button;
    TkvGridCellState state;
    int dx, dy;
    TColor color;  // or the look and feel's hot or pressed face
  } const named[] = {
      {lfStandard, kClose, gcsNormal, 0, 0, clBtnHighlight},
      {lfStandard, kClose, gcsPressed, 0, 0, clBlack},
      {lfStandard, kCustomize, gcsHot, 0, 0, clBtnHighlight},
      {lfStandard, kCustomize, gcsPressed, 0, 0, clBlack},
      {lfStandard, kDropDown, gcsNormal, 0, 0, clBtnHighlight},
      {lfStandard, kDropDown, gcsPressed, 0, 0, clBtnShadow},
      {lfStandard, kDropDown, gcsPressed, 2, 2, clBtnFace},
      {lfUltraFlat, kClose, gcsNormal, 2, 2, clBtnFace},
      {lfUltraFlat, kClose, gcsHot, 2, 2, TColor(kHotFace)},
      {lfUltraFlat, kClose, gcsPressed, 2, 2, TColor(kPressedFace)},
      {lfUltraFlat, kCustomize, gcsHot, 2, 2, TColor(kHotFace)},
      {lfUltraFlat, kDropDown, gcsPressed, 2, 2, TColor(kPressedFace)},
  };
  const TkvButtonState buttonStates[] = {kvbsNormal, kvbsHot, kvbsPressed};
  const char* buttonNames[] = {"close", "activate", "customize", "drop-down"};
  const char* kindNames[] = {"flat", "standard", "ultra-flat"};
  const char* stateNames[] = {"normal", "hot", "pressed"};
  for (TkvLookAndFeelKind kind : {lfStandard, lfFlat, lfUltraFlat}) {
    grid->LookAndFeel()->SetKind(kind);
    for (int index : {kClose, kActivate, kCustomize, kDropDown})
      for (TkvGridCellState state : {gcsNormal, gcsHot, gcsPressed}) {
        SCOPED_TRACE(std::string(kindNames[kind]) + ", " + buttonNames[index] + ", " + stateNames[state]);
        Layout();
        const TPoint away = Centre(RowsContent());
        Hover(away);
        const TPoint at = Centre(Button(index)->Bounds());
        if (state != gcsNormal) Hover(at);
        if (state == gcsPressed) Press(at);
        TkvCustomGridFilterButtonViewInfo* button = Button(index);
        ASSERT_EQ(button->State(), state);
        const TRect r = button->Bounds();
        TBitmap shot;
        gridtest::PaintSite(view->GetSite(), shot);
        // The painter's drawing of the button over the site's own picture.
        TBitmap expected;
        gridtest::PaintSite(view->GetSite(), expected);
        TkvCanvas canvas(expected.Canvas());
        const TkvButtonState drawn = buttonStates[state];
        TkvLookAndFeelPainterClass painter = Painter();
        switch (index) {
          case kClose: painter->PaintFilterCloseButton(&canvas, r, drawn); break;
          case kActivate: painter->PaintFilterActivateButton(&canvas, r, drawn, Filter()->Active()); break;
          case kCustomize:
            canvas.SetFont(button->Params().Font);
            painter->PaintButton(&canvas, r, "Customize...", drawn, true, clDefault, clDefault);
            break;
          default: painter->PaintFilterDropDownButton(&canvas, r, drawn, false); break;
        }
        int differing = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
          for (int x = r.Left; x < r.Right; ++x)
            differing += gridtest::PixelAt(shot, x, y) != gridtest::PixelAt(expected, x, y);
        EXPECT_EQ(differing, 0) << "pixels unlike the look and feel's drawing";
        for (const Named& n : named) {
          if (n.kind != kind || n.button != index || n.state != state) continue;
          const TColor color = n.color == TColor(kHotFace)       ? painter->ButtonFaceColor(kvbsHot)
                               : n.color == TColor(kPressedFace) ? painter->ButtonFaceColor(kvbsPressed)
                                                                 : n.color;
          EXPECT_EQ(gridtest::PixelAt(shot, r.Left + n.dx, r.Top + n.dy), ColorToRGB(color))
              << "at (" << n.dx << ", " << n.dy << ")";
        }
        // Let go elsewhere: no click.
        Hover(away);
        Release(away);
        if (history->Visible()) history->ClosePopup();
        Application->ProcessMessages();
      }
  }
  grid->LookAndFeel()->SetKind(kvDefaultLookAndFeelKind);
}

struct FilterBoxHistoryFixture : FilterBoxFixture {
  TkvGridFilterMRUItemsPopup* history = nullptr;
  void SetUp() override {
    FilterBoxFixture::SetUp();
    view->FilterBox()->SetVisible(fvAlways);
    AddHistory("B");
    AddHistory("C");
    SetFilter("A");
    Layout();
    history = view->TableController()->GetFilterMRUItemsPopup();
    history->SetModalMode(false);
  }
  void TearDown() override {
    if (history && view && view->TableController()->HasFilterMRUItemsPopup() && history->Visible())
      history->ClosePopup();
    FilterBoxFixture::TearDown();
  }
  // The conditions' values of the current filter.
  std::vector<String> Values() const {
    std::vector<String> values;
    TkvFilterCriteriaItemList* root = Filter()->Root();
    for (int i = 0; i < root->Count(); ++i)
      values.push_back(static_cast<TkvFilterCriteriaItem*>(root->Items(i))->Value().AsString());
    return values;
  }
};

TEST_F(FilterBoxHistoryFixture, ThePressedTextDropsTheHistoryUnderItAndAChosenEntryBecomesTheFilter) {
  const TPoint text = Centre(TextRect());
  Hover(text);
  Press(text);
  Application->ProcessMessages();
  ASSERT_TRUE(history->Visible()) << "the drop-down button's popup is the filter history";
  EXPECT_EQ(history->PopupOwner(), static_cast<IkvCustomGridPopupOwner*>(Button(kDropDown)));
  TkvGridPopupListBox* list = history->ListBox();
  ASSERT_EQ(list->GetItems()->Count(), 2);
  // The entries' texts start where the filter's text starts, below the button.
  TRect textBounds;
  Box()->GetTextBounds(textBounds);
  TkvGridSite* site = view->GetSite();
  EXPECT_EQ(list->ClientToScreen(TPoint(list->LeftPadding(), 0)).X, site->ClientToScreen(textBounds.TopLeft()).X);
  EXPECT_EQ(history->Top(), site->ClientToScreen(Button(kDropDown)->Bounds().BottomRight()).Y);

  // A new layout while it is open: the new drop-down button takes it over.
  Layout();
  EXPECT_TRUE(history->Visible());
  EXPECT_EQ(history->PopupOwner(), static_cast<IkvCustomGridPopupOwner*>(Button(kDropDown)));
  EXPECT_EQ(Button(kDropDown)->State(), gcsPressed);

  Release(text);
  const int chosen = list->GetItems()->IndexOf(String("(Name = C)"));
  ASSERT_NE(chosen, -1) << list->GetItems()->Text();
  list->DoAction(chosen);
  Application->ProcessMessages();
  Layout();
  EXPECT_FALSE(history->Visible());
  EXPECT_EQ(Values(), std::vector<String>{"C"}) << "the chosen filter is the current one";
  TkvGridFilterMRUItems* items = view->Filtering()->MRUItems();
  EXPECT_EQ(items->Count(), 2) << "moved to the front, not added";
  String front;
  items->Items(0)->GetCaption(front);
  EXPECT_EQ(front, "(Name = C)");
  EXPECT_EQ(Box()->State(), gcsNormal) << "the text is not left pressed";
  EXPECT_EQ(Button(kDropDown)->State(), gcsNormal);
}

TEST_F(FilterBoxHistoryFixture, ANewLayoutUnderTheRestingMouseKeepsTheTextHot) {
  const TPoint text = Centre(TextRect());
  const TPoint screen = view->GetSite()->ClientToScreen(text);
  SetCursorPos(screen.X, screen.Y);
  Hover(text);
  ASSERT_EQ(Box()->State(), gcsHot);
  view->LayoutChanged();
  Layout();
  EXPECT_EQ(Box()->State(), gcsHot) << "the new filter box is hot at once";
  SetCursorPos(0, 0);
  view->LayoutChanged();
  Layout();
  EXPECT_EQ(Box()->State(), gcsNormal) << "not without the mouse";
}

TEST_F(FilterBoxHistoryFixture, AClearedHistoryOffersNothingAndTheDropDownGoes) {
  ASSERT_TRUE(Button(kDropDown)->GetVisible());
  TkvGridFilterMRUItems* items = view->Filtering()->MRUItems();
  items->Clear();
  EXPECT_EQ(items->VisibleCount(), 0) << "no freed entry stays offered";
  EXPECT_FALSE(view->Filtering()->HasVisibleMRUItems());
  Layout();
  EXPECT_FALSE(Button(kDropDown)->GetVisible());
  TBitmap shot;
  gridtest::PaintSite(view->GetSite(), shot);
  AddHistory("D");
  SetFilter("A");
  items->SetMaxCount(1);
  EXPECT_EQ(items->Count(), 1);
  ASSERT_EQ(items->VisibleCount(), 1);
  String caption;
  items->VisibleItems(0)->GetCaption(caption);
  EXPECT_EQ(caption, "(Name = D)");
  items->Delete(0);
  EXPECT_EQ(items->VisibleCount(), 0) << "a deleted entry goes from the offered ones";
}

}  // namespace
