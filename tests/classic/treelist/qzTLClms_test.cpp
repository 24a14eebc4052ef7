// The typed columns of the tree list: their settings copied into the real
// editor objects when editing starts, the cell value moved between node and
// editor both ways (German number and time formats), the view data each
// prepares, cells painted through the editor classes, and the wrapper column
// answering per node; also the column hooks the host asks (read-only state,
// filter button, edit buttons, index override).
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTLClms.h"
#include "platform/gui/Forms.h"
#include "platform/jpeg/Jpeg.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TTestTreeList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  using TCustomqzTreeListControl::CalcRowLineHeight;
  bool IsEditReadOnly() override { return EditReadOnly; }
  Variant GetNodeVariant(const TqzTreeListNode* Node, int Column) override {
    if (Node == NumberNode && Column == NumberColumn) return Variant(5);
    return TCustomqzTreeListControl::GetNodeVariant(Node, Column);
  }
  bool EditReadOnly = false;
  const TqzTreeListNode* NumberNode = nullptr;  // answers the number 5 at NumberColumn
  int NumberColumn = -1;
};

// The stored bytes of a picture of one colour.
String PictureBytes(int W, int H, TColor Color) {
  TPicture picture;
  TBitmap* bmp = picture.Bitmap();
  bmp->SetSize(W, H);
  bmp->Canvas()->Brush()->SetColor(Color);
  bmp->Canvas()->FillRect(TRect(0, 0, W, H));
  String s;
  SavePictureToString(&picture, s);
  return s;
}

class Columns : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    form = new TForm(Application);
    form->SetBounds(100, 100, 700, 400);
    tl = new TTestTreeList(form);
    tl->SetBounds(0, 0, 640, 300);
    tl->SetParent(form);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
    a = tl->Add();
    b = tl->Add();
    form->Show();
    tl->SetFocus();
  }
  void TearDown() override {
    delete form;
    SetFormatSettings(saved);
  }

  template <class T>
  T* Add(int Width = 100) {
    auto* c = static_cast<T*>(tl->CreateColumn(T::StaticClass()));
    c->SetWidth(Width);
    return c;
  }
  // Opens the editor on the node's cell of the column and answers it as E.
  template <class E>
  E* Edit(TqzTreeListNode* Node, TqzTreeListColumn* Column) {
    tl->SetFocusedNodeColumn(Node, tl->GetVisibleColumnIndex(Column->GetIndex()), false);
    tl->ShowEditor();
    EXPECT_EQ(tl->State(), stEditing);
    auto* e = dynamic_cast<E*>(tl->InplaceEditor());
    EXPECT_NE(e, nullptr) << "editor of the column's class";
    return e;
  }
  // Closes the editor, posting what it holds as typed.
  void Post() {
    tl->InplaceEditor()->SetModified(true);
    tl->CloseEditor();
  }
  TqzTreeListCellViewData CellOf(TqzTreeListNode* Node, const String& Text) {
    TqzTreeListCellViewData cell;
    cell.Node = Node;
    cell.Text = Text;
    cell.Rect = TRect(-2, -2, 102, 20);
    return cell;
  }

  TFormatSettings saved;
  TForm* form = nullptr;
  TTestTreeList* tl = nullptr;
  TqzTreeListNode *a = nullptr, *b = nullptr;
};

// ---------------------------------------------------------------------------
// Hooks of the column base
// ---------------------------------------------------------------------------

TEST_F(Columns, ReadOnlyFollowsTheControlAndOemConvertReachesTheEditor) {
  TqzTreeListColumn* c = Add<TqzTreeListColumn>();
  c->SetOEMConvert(true);
  a->SetString(0, "text");
  EXPECT_FALSE(c->ReadOnly());
  tl->EditReadOnly = true;
  EXPECT_TRUE(c->ReadOnly()) << "the control's read-only state counts for every column";
  tl->EditReadOnly = false;
  auto* e = Edit<TqzInplaceTextEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->OEMConvert());
  EXPECT_FALSE(e->ReadOnly());
}

TEST_F(Columns, TheFilterButtonIsRefusedForAColumnWithoutFilter) {
  TqzTreeListColumn* c = Add<TqzTreeListColumn>();
  int part = 0;
  EXPECT_TRUE(tl->IsHeaderButtonHit(5, 5, part, 0));
  c->SetDisableFilter(true);
  EXPECT_FALSE(tl->IsHeaderButtonHit(5, 5, part, 0));
  Variant v("x");
  EXPECT_FALSE(c->GetExportValue(v, 0));
  EXPECT_EQ(v.AsString(), "x") << "the base leaves the export value alone";
}

TEST_F(Columns, TheIndexOverrideRedirectsTheColumnsIndex) {
  Add<TqzTreeListColumn>();
  TqzTreeListColumn* c = Add<TqzTreeListColumn>();
  EXPECT_EQ(c->GetIndex(), 1);
  c->SetIndexOverride(0);
  EXPECT_EQ(c->GetIndex(), 0);
  c->SetIndexOverride(-1);
  EXPECT_EQ(c->GetIndex(), 1);
}

// ---------------------------------------------------------------------------
// Settings copied into the editors
// ---------------------------------------------------------------------------

TEST_F(Columns, MemoSettingsReachTheMemoEditor) {
  auto* c = Add<TqzTreeListMemoColumn>();
  EXPECT_EQ(c->HeaderMaxLineCount(), 0);
  EXPECT_TRUE(c->IsMultiLine());
  c->SetHideScrollBars(false);
  c->SetScrollBars(ssVertical);
  c->SetSelectionBar(true);
  c->SetWantReturns(false);
  c->SetWantTabs(true);
  c->SetWordWrap(false);
  a->SetString(0, "Zeile eins\r\nÄnderung");
  auto* e = Edit<TqzInplaceTreeListMemoEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->HideScrollBars());
  EXPECT_EQ(e->ScrollBars(), ssVertical);
  EXPECT_TRUE(e->SelectionBar());
  EXPECT_FALSE(e->WantReturns());
  EXPECT_TRUE(e->WantTabs());
  EXPECT_FALSE(e->WordWrap());
  EXPECT_EQ(e->Text(), "Zeile eins\r\nÄnderung");
  e->SetEditText("Grüße");
  Post();
  EXPECT_EQ(a->GetString(0), "Grüße");

  auto* vd = dynamic_cast<TqzTextEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  c->PrepareViewData(vd, CellOf(a, "x"));
  EXPECT_TRUE(vd->SelectionBar);
}

TEST_F(Columns, DateSettingsAndValidationEventReachTheDateEditor) {
  auto* c = Add<TqzTreeListDateColumn>();
  c->SetDateButtons(TDateButtons{btnClear});
  c->SetDateOnError(deNull);
  c->SetDateValidation(true);
  c->SetSaveTime(false);
  c->SetDropDownRows(12);
  c->SetPopupAlignment(taRightJustify);
  TObject* sender = nullptr;
  c->SetOnDateValidateInput(TqzDateValidateInput::Function(
      [&](TObject* s, const String&, TDateTime&, String&, bool&) { sender = s; }, this));
  auto* e = Edit<TqzInplaceTreeListDateEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DateButtons(), TDateButtons{btnClear});
  EXPECT_EQ(e->DateOnError(), deNull);
  EXPECT_TRUE(e->DateValidation());
  EXPECT_FALSE(e->SaveTime());
  EXPECT_EQ(e->DropDownRows(), 12);
  EXPECT_EQ(e->PopupAlignment(), taRightJustify);
  EXPECT_FALSE(e->ImmediateDropDown());
  ASSERT_TRUE(static_cast<bool>(e->DateValidateHook));
  TDateTime d = 0;
  String msg;
  bool err = false;
  e->DateValidateHook(e, "1.1.1899", d, msg, err);
  EXPECT_EQ(sender, c) << "the column fires its event as Sender";
}

TEST_F(Columns, DatesBeforeTheBaseDateTravelBothWays) {
  auto* c = Add<TqzTreeListDateColumn>();
  a->SetString(0, "15.03.1850");
  auto* e = Edit<TqzInplaceTreeListDateEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Text(), "15.03.1850");
  e->SetDate(EncodeDate(1899, 12, 29));
  Post();
  EXPECT_EQ(a->GetString(0), "29.12.1899");
}

TEST_F(Columns, ButtonSettingsReachTheButtonEditorAndClicksFireTheColumnsEvent) {
  auto* c = Add<TqzTreeListButtonColumn>();
  ASSERT_EQ(c->Buttons()->Count(), 1);
  c->Buttons()->Add()->SetKind(bkDown);
  c->SetClickKey(ShortCut('K', TShiftState{ssCtrl}));
  c->SetHideEditCursor(true);
  std::vector<std::pair<TObject*, int>> clicks;
  c->SetOnButtonClick(TqzEditButtonClickEvent::Function(
      [&](TObject* s, Integer i) { clicks.emplace_back(s, i); }, this));
  auto* e = Edit<TqzInplaceTreeListButtonEdit>(a, c);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->Buttons()->Count(), 2);
  EXPECT_EQ(e->Buttons()->Items(1)->Kind(), bkDown);
  EXPECT_EQ(e->ClickKey(), c->ClickKey());
  EXPECT_EQ(e->ViewStyle(), 1) << "a hidden edit cursor";
  e->OnButtonClick()(e, 1);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(static_cast<TObject*>(c), 1));
  tl->CloseEditor();
  c->SetButtonOnly(true);
  e = Edit<TqzInplaceTreeListButtonEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ViewStyle(), 2);
}

TEST_F(Columns, ButtonStylesAndRestoringTheDefaultsLeaveOneEllipsisButton) {
  auto* c = Add<TqzTreeListButtonColumn>();
  c->SetEditButtonStyle(ebsDown);
  EXPECT_EQ(c->Buttons()->Items(0)->Kind(), bkDown);
  c->SetEditButtonStyle(ebsSimple);
  EXPECT_EQ(c->Buttons()->Count(), 0);
  c->SetEditButtonStyle(ebsGlyph);
  ASSERT_EQ(c->Buttons()->Count(), 1);
  EXPECT_EQ(c->Buttons()->Items(0)->Kind(), bkGlyph);
  c->Buttons()->Add();
  ASSERT_EQ(c->Buttons()->Count(), 2);
  for (int round = 0; round < 2; ++round) {
    c->RestoreDefaults();
    ASSERT_EQ(c->Buttons()->Count(), 1) << "round " << round;
    EXPECT_EQ(c->Buttons()->Items(0)->Kind(), bkEllipsis);
    EXPECT_EQ(c->EditButtonStyle(), ebsEllipsis);
  }
  auto* copy = Add<TqzTreeListButtonColumn>();
  c->Buttons()->Add()->SetKind(bkDown);
  copy->Assign(c);
  EXPECT_EQ(copy->Buttons()->Count(), 2) << "Assign copies the buttons, the defaults added none";
}

TEST_F(Columns, CheckTextsStatesAndTheirWayBackToTheNode) {
  auto* c = Add<TqzTreeListCheckColumn>();
  EXPECT_EQ(c->ValueChecked(), "True");
  EXPECT_EQ(c->ValueUnchecked(), "False");
  EXPECT_EQ(c->MinWidth(), 16);
  struct Case {
    const char* text;
    TqzCheckBoxState state;
    const char* shown;
  };
  for (const Case& k : {Case{"True", cbsChecked, "True"}, Case{"true", cbsChecked, "True"},
                        Case{"False", cbsUnchecked, "False"}, Case{"", cbsGrayed, ""},
                        Case{"vielleicht", cbsGrayed, ""}}) {
    EXPECT_EQ(c->StateOfText(k.text), k.state) << k.text;
    String shown;
    c->ConvertDisplayText(a, k.text, shown);
    EXPECT_EQ(shown, k.shown) << k.text;
  }
  c->SetAllowGrayed(true);
  c->SetBorder3D(true);
  c->SetShowNullFieldStyle(nsInactive);
  c->SetGlyphCount(3);
  a->SetString(0, "true");
  std::vector<std::pair<String, TqzCheckBoxState>> toggles;
  c->SetOnToggleClick(TqzToggleEvent::Function(
      [&](TObject*, const String& t, TqzCheckBoxState s) { toggles.emplace_back(t, s); }, this));
  auto* e = Edit<TqzInplaceTreeListCheckEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(toggles.empty()) << "loading the value is no toggle";
  EXPECT_EQ(e->State(), cbsChecked);
  EXPECT_TRUE(e->AllowGrayed());
  EXPECT_EQ(e->Style()->ButtonStyle(), bts3D);
  EXPECT_EQ(e->NullStyle(), nsInactive);
  EXPECT_EQ(e->GlyphCount(), 3);
  EXPECT_EQ(e->Alignment(), taCenter);
  e->SetState(cbsUnchecked);
  ASSERT_FALSE(toggles.empty());
  EXPECT_EQ(toggles.back(), std::make_pair(String("False"), cbsUnchecked));
  Post();
  EXPECT_EQ(a->GetString(0), "False");

  auto* vd = dynamic_cast<TqzCheckEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  c->PrepareViewData(vd, CellOf(a, "TRUE"));
  EXPECT_EQ(vd->Value.AsInteger(), 1);
  EXPECT_EQ(vd->Alignment, taCenter);
  EXPECT_EQ(vd->NullStyle, nsInactive);
  EXPECT_TRUE(vd->Caption.empty());
  EXPECT_EQ(c->GetMinCellHeight(nullptr), qzCheckBoxHeight() + 2);
}

TEST_F(Columns, ImageListsDescriptionsAndAFreedImageList) {
  auto* c = Add<TqzTreeListImageColumn>();
  EXPECT_TRUE(c->IsAssigned(cavAlignment));
  EXPECT_EQ(c->MinWidth(), 16);
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(18);
  c->SetImages(images);
  TStringList values, descriptions, indexes;
  values.SetText("1\n2\n");
  descriptions.SetText("Eins\nZwei – größer\n");
  indexes.SetText("0\n1\n");
  c->SetValues(&values);
  c->SetDescriptions(&descriptions);
  c->SetImageIndexes(&indexes);
  c->SetShowDescription(true);
  c->SetListWidth(140);
  EXPECT_EQ(c->DropDownWidth(), 140);
  String shown;
  c->ConvertDisplayText(a, "2", shown);
  EXPECT_EQ(shown, "Zwei – größer");
  c->ConvertDisplayText(a, "9", shown);
  EXPECT_EQ(shown, "9");
  EXPECT_EQ(c->GetMinCellHeight(nullptr), 18);

  auto* e = Edit<TqzInplaceTreeListImageEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Images(), images);
  EXPECT_EQ(e->Values()->Text(), values.Text());
  EXPECT_EQ(e->Descriptions()->Text(), descriptions.Text());
  EXPECT_TRUE(e->ShowDescription());
  EXPECT_EQ(e->DropDownWidth(), 140);
  tl->CloseEditor();

  auto* vd = dynamic_cast<TqzImageEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  c->PrepareViewData(vd, CellOf(a, "1"));
  EXPECT_EQ(vd->Images, images);
  EXPECT_EQ(vd->Values, c->Values());
  EXPECT_TRUE(vd->ShowDescription);

  delete images;
  EXPECT_EQ(c->Images(), nullptr) << "the column forgets a freed image list";
  EXPECT_EQ(c->GetMinCellHeight(nullptr), 0);
}

// Spin values in German: the comma is the decimal separator, 15 digits in general format.
TEST_F(Columns, SpinValuesTravelInGeneralFormatWithFifteenDigits) {
  auto* c = Add<TqzTreeListSpinColumn>();
  c->SetIncrement(0.5);
  c->SetMinValue(-1000);
  c->SetMaxValue(1e20);
  c->SetEditorEnabled(false);
  c->SetUseCtrlIncrement(true);
  struct Case {
    TqzValueType type;
    const char* stored;
    Double set;
    const char* expect;
  };
  for (const Case& k : {Case{vtFloat, "1,5", 1.0 / 3.0, "0,333333333333333"},
                        Case{vtFloat, "", 123456789.125, "123456789,125"},
                        Case{vtFloat, "kein", -2.5, "-2,5"}, Case{vtInt, "7", 41.6, "42"},
                        Case{vtInt, "", -3.5, "-4"}}) {
    c->SetValueType(k.type);
    a->SetString(0, k.stored);
    auto* e = Edit<TqzInplaceTreeListSpinEdit>(a, c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ValueType(), k.type);
    EXPECT_FALSE(e->EditorEnabled());
    EXPECT_TRUE(e->UseCtrlIncrement());
    EXPECT_EQ(e->MinValue(), -1000);
    if (String(k.stored) == "1,5") {
      EXPECT_EQ(e->GetValue(), 1.5);
    } else if (String(k.stored) == "kein" || String(k.stored).empty()) {
      EXPECT_EQ(e->GetValue(), 0) << k.stored;
    }
    e->SetValue(k.set);
    Post();
    EXPECT_EQ(a->GetString(0), k.expect) << k.set;
  }
}

TEST_F(Columns, PickSettingsCloseUpAndTheSortingThatAssignKeeps) {
  auto* c = Add<TqzTreeListPickColumn>();
  EXPECT_TRUE(c->ImmediateDropDown());
  TStringList items;
  items.SetText("Äpfel\nBirnen\n");
  c->SetItems(&items);
  c->SetDropDownListStyle(true);
  c->SetRevertable(true);
  c->SetCanDeleteText(true);
  c->SetItemsSorted(true);
  auto* e = Edit<TqzInplaceTreeListPickEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Items()->Text(), items.Text());
  EXPECT_TRUE(e->DropDownListStyle());
  EXPECT_TRUE(e->Revertable());
  EXPECT_TRUE(e->CanDeleteText());
  EXPECT_TRUE(e->ItemsSorted());
  EXPECT_TRUE(e->ImmediateDropDown());
  c->SetOnCloseUp(TqzTLPickColumnCloseUp::Function(
      [](TObject*, Variant& v, bool&) { v = Variant(v.AsString() + "!"); }, this));
  String value = "Birnen";
  bool accept = true;
  ASSERT_TRUE(static_cast<bool>(e->CloseUpHook));
  e->CloseUpHook(e, value, accept);
  EXPECT_EQ(value, "Birnen!");
  std::vector<TObject*> opened;
  c->SetOnEditButtonClick(TNotifyEvent::Function([&](TObject* s) { opened.push_back(s); }, this));
  ASSERT_TRUE(static_cast<bool>(e->DropDownHook));
  e->DropDownHook(e);
  EXPECT_EQ(opened, std::vector<TObject*>{c}) << "the popup about to open fires the column's event";
  tl->CloseEditor();

  auto* target = Add<TqzTreeListPickColumn>();
  target->SetItemsSorted(false);
  target->Assign(c);
  EXPECT_FALSE(target->ItemsSorted());
  EXPECT_TRUE(target->DropDownListStyle());
  EXPECT_EQ(target->Items()->Text(), items.Text());
}

TEST_F(Columns, CalcAndHyperLinkSettingsReachTheirEditors) {
  auto* calc = Add<TqzTreeListCalcColumn>();
  calc->SetBeepOnError(false);
  calc->SetButtonStyle(bsFlat);
  calc->SetPrecision(7);
  calc->SetQuickClose(true);
  calc->SetShowButtonFrame(true);
  auto* ce = Edit<TqzInplaceTreeListCalcEdit>(a, calc);
  ASSERT_NE(ce, nullptr);
  EXPECT_FALSE(ce->BeepOnError());
  EXPECT_EQ(ce->ButtonStyle(), bsFlat);
  EXPECT_EQ(ce->Precision(), 7);
  EXPECT_TRUE(ce->QuickClose());
  EXPECT_TRUE(ce->ShowButtonFrame());
  tl->CloseEditor();

  auto* link = Add<TqzTreeListHyperLinkColumn>();
  link->SetEditBackgroundColor(clYellow);
  link->SetEditFontColor(clRed);
  link->SetSingleClick(true);
  a->SetString(1, "https://beispiel.invalid/ä");
  auto* le = Edit<TqzInplaceTreeListHyperLinkEdit>(a, link);
  ASSERT_NE(le, nullptr);
  EXPECT_EQ(le->Color(), clYellow);
  EXPECT_EQ(le->LinkColor(), clRed);
  EXPECT_TRUE(le->SingleClick());
  EXPECT_FALSE(static_cast<bool>(le->StartClickHook)) << "without a handler the editor opens the link itself";
  tl->CloseEditor();
  int started = 0;
  link->SetOnStartClick(TNotifyEvent::Function([&](TObject* s) { started += s == link; }, this));
  le = Edit<TqzInplaceTreeListHyperLinkEdit>(a, link);
  ASSERT_NE(le, nullptr);
  le->StartLink();
  EXPECT_EQ(started, 1) << "the handler runs in place of opening the link";
  tl->CloseEditor();

  TCursor cursor = crDefault;
  link->HotTrackNode(a, cursor);
  EXPECT_EQ(cursor, crqzHandPoint);
  cursor = crDefault;
  link->HotTrackNode(b, cursor);
  EXPECT_EQ(cursor, crDefault) << "no hand over an empty cell";

  TqzEditViewData* vd = link->GetViewData();
  TqzTreeListCellViewData cell = CellOf(a, "x");
  link->PrepareViewData(vd, cell);
  EXPECT_EQ(vd->FontColor, ColorToRGB(clRed));
  EXPECT_EQ(vd->FontHandle, link->LinkFont()->Handle());
  EXPECT_TRUE(link->LinkFont()->Style().Contains(fsUnderline));
  cell.Selected = true;
  link->PrepareViewData(vd, cell);
  EXPECT_EQ(vd->FontColor, ColorToRGB(cell.TextColor)) << "a selected cell keeps the selection's text colour";
}

// Midnight is a time and stays one; only an editor with nothing typed leaves the cell empty.
TEST_F(Columns, TimesIncludingMidnightAreStored) {
  auto* c = Add<TqzTreeListTimeColumn>();
  c->SetTimeEditFormat(tfHourMin);
  c->SetUseCtrlIncrement(true);
  struct Case {
    const char* stored;
    TDateTime set;
    const char* expect;
  };
  for (const Case& k : {Case{"", EncodeTime(0, 0, 0, 0), "00:00"}, Case{"12:30", EncodeTime(0, 0, 0, 0), "00:00"},
                        Case{"", EncodeTime(23, 59, 0, 0), "23:59"}}) {
    a->SetString(0, k.stored);
    auto* e = Edit<TqzInplaceTreeListTimeEdit>(a, c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->TimeEditFormat(), tfHourMin);
    EXPECT_TRUE(e->UseCtrlIncrement());
    e->SetTime(EncodeTime(1, 0, 0, 0));
    e->SetTime(k.set);
    Post();
    EXPECT_EQ(a->GetString(0), k.expect) << k.stored;
  }
}

// A zero amount is an amount; an empty cell starts empty and a stored 0 as 0.
TEST_F(Columns, CurrencyAmountsIncludingZeroAreStored) {
  auto* c = Add<TqzTreeListCurrencyColumn>();
  String fmt;
  DefaultCurrencyDisplayFormat(fmt);
  EXPECT_EQ(c->DisplayFormat(), fmt);
  EXPECT_FALSE(c->IsDisplayFormatStored());
  c->SetDecimalPlaces(3);
  c->SetMinValue(-50);
  c->SetMaxValue(5000);
  c->SetUseThousandSeparator(true);
  struct Case {
    const char* stored;
    const char* shown;
    Double set;
    const char* expect;
  };
  for (const Case& k : {Case{"", "", 0, "0"}, Case{"12,5", "12,5", 0, "0"}, Case{"0", "0", 1234.5, "1234,5"},
                        Case{"kein", "0", -7.25, "-7,25"}, Case{"", "", 9999, "5000"}}) {
    a->SetString(0, k.stored);
    auto* e = Edit<TqzInplaceTreeListCurrencyEdit>(a, c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->DecimalPlaces(), 3);
    EXPECT_TRUE(e->DisplayFormat().empty()) << "the editor edits plain numbers";
    EXPECT_TRUE(e->UseThousandSeparator());
    EXPECT_EQ(e->GetRawText(), k.shown) << k.stored;
    e->SetValue(k.set);
    Post();
    EXPECT_EQ(a->GetString(0), k.expect) << k.stored;
  }

  c->SetDisplayFormat("#,##0.00 €");
  EXPECT_TRUE(c->IsDisplayFormatStored());
  TqzEditViewData* vd = c->GetViewData();
  c->PrepareViewData(vd, CellOf(a, "1234,5"));
  EXPECT_EQ(vd->Value.AsString(), "1.234,50 €");
  c->PrepareViewData(vd, CellOf(a, ""));
  EXPECT_EQ(vd->Value.AsString(), "0,00 €") << "an empty cell paints as the formatted 0";
  c->PrepareViewData(vd, CellOf(a, "Übertrag"));
  EXPECT_EQ(vd->Value.AsString(), "Übertrag") << "text that is no number shows as stored";
  c->RestoreDefaults();
  EXPECT_EQ(c->DisplayFormat(), fmt);
  EXPECT_FALSE(c->IsDisplayFormatStored());
}

TEST_F(Columns, MruColumnOpensOnItsButtonAndKeepsTheReorderedItems) {
  auto* c = Add<TqzTreeListMRUColumn>();
  EXPECT_FALSE(c->ImmediateDropDown()) << "a new MRU column";
  c->RestoreDefaults();
  EXPECT_TRUE(c->ImmediateDropDown()) << "the defaults are the pick column's";
  c->SetImmediateDropDown(false);
  c->SetMaxItemCount(3);
  c->SetShowEllipsis(false);
  TStringList items;
  items.SetText("eins\nzwei\n");
  c->SetItems(&items);
  int clicked = 0;
  c->SetOnButtonClick(TNotifyEvent::Function([&](TObject* s) { clicked += s == c; }, this));
  auto* e = Edit<TqzInplaceTreeListMRUEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->MaxItemCount(), 3);
  EXPECT_FALSE(e->ShowEllipsis());
  EXPECT_FALSE(e->ImmediateDropDown());
  e->OnButtonClick()(e);
  EXPECT_EQ(clicked, 1);
  e->SetEditText("drei");
  e->AddMRUItem("drei");
  Post();
  EXPECT_EQ(a->GetString(0), "drei");
  EXPECT_EQ(c->Items()->Strings(0), "drei") << "the next edit starts from the editor's list";

  auto* vd = dynamic_cast<TqzMRUEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  c->PrepareViewData(vd, CellOf(a, "x"));
  EXPECT_FALSE(vd->ShowEllipsis);
}

// ---------------------------------------------------------------------------
// Buttons in cells
// ---------------------------------------------------------------------------

TEST_F(Columns, CellButtonsShowOnlyWithTheOptionInTheFocusedRowOrAlways) {
  auto* dd = Add<TqzTreeListPickColumn>();
  auto* spin = Add<TqzTreeListSpinColumn>();
  tl->SetFocusedNodeColumn(a, 0, false);
  struct Case {
    bool option;
    TqzShowButtonStyle style;
    bool focusedRow, otherRow;
  };
  for (const Case& k : {Case{false, sbDefault, false, false}, Case{false, sbAlways, false, false},
                        Case{true, sbDefault, true, false}, Case{true, sbAlways, true, true},
                        Case{true, sbNone, false, false}}) {
    tl->SetOptionsEx(k.option ? tl->OptionsEx() + TqzTreeListOptionsEx{aoShowButtonAlways}
                              : tl->OptionsEx() - TqzTreeListOptionsEx{aoShowButtonAlways});
    dd->SetShowButtonStyle(k.style);
    spin->SetShowButtonStyle(k.style);
    EXPECT_EQ(dd->IsButtonShown(a), k.focusedRow) << k.option << k.style;
    EXPECT_EQ(dd->IsButtonShown(b), k.otherRow) << k.option << k.style;
    EXPECT_EQ(spin->IsButtonShown(a), k.focusedRow) << k.option << k.style;
    EXPECT_EQ(spin->IsButtonShown(b), k.otherRow) << k.option << k.style;
    auto* dvd = dynamic_cast<TqzDropDownEditViewData*>(dd->GetViewData());
    dd->PrepareViewData(dvd, CellOf(b, "x"));
    EXPECT_EQ(dvd->HideButtons, !k.otherRow);
    auto* svd = dynamic_cast<TqzSpinEditViewData*>(spin->GetViewData());
    spin->PrepareViewData(svd, CellOf(a, "1"));
    EXPECT_EQ(svd->ShowSpinButtons, k.focusedRow);
  }
  dd->SetShowButtonStyle(sbAlways);
  EXPECT_TRUE(dd->IsEditButtonVisible(false));
  dd->SetShowButtonStyle(sbDefault);
  EXPECT_FALSE(dd->IsEditButtonVisible(false));
  EXPECT_TRUE(dd->IsEditButtonVisible(true));
  dd->SetDisableEditor(true);
  EXPECT_FALSE(dd->IsEditButtonVisible(true));
  EXPECT_TRUE(dd->NeedsHotTrack(TTreeListHitData{}));
  dd->SetDisableEditor(false);
  // The host asks the column under the click whether it acts as a button.
  auto* text = Add<TqzTreeListColumn>();
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoShowButtonAlways});
  EXPECT_TRUE(tl->IsCellButtonVisible(TPoint(5, 5), 0, true));
  EXPECT_FALSE(tl->IsCellButtonVisible(TPoint(5, 5), tl->GetVisibleColumnIndex(text->GetIndex()), true));
  tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoShowButtonAlways});
  EXPECT_FALSE(tl->IsCellButtonVisible(TPoint(5, 5), 0, true)) << "without the option the host says no";
}

// ---------------------------------------------------------------------------
// Painting through the editor classes
// ---------------------------------------------------------------------------

class PaintedColumns : public Columns {
 protected:
  HDC Render() {
    Application->ProcessMessages();
    bmp = std::make_unique<TBitmap>(tl->ClientWidth(), tl->ClientHeight());
    HDC dc = bmp->Canvas()->Handle();
    TCanvasPaintScope scope(*tl->Canvas(), dc);
    tl->Paint();
    return dc;
  }
  // Pixels of a colour inside a cell.
  int Count(TqzTreeListNode* Node, int Column, COLORREF Color) {
    TRect r = tl->GetCellRect(Node, Column);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += GetPixel(bmp->Canvas()->Handle(), x, y) == Color;
    return n;
  }
  std::unique_ptr<TBitmap> bmp;
};

// Every typed column paints its cells through its editor class: text in the
// window text colour, and for the drop-down and spin kinds the buttons in the
// focused row only (the option to show buttons outside the editor on).
TEST_F(PaintedColumns, EachColumnTypePaintsItsCellsThroughItsEditorClass) {
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  {
    TBitmap red(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&red, nullptr);
  }
  struct Case {
    const char* name;
    std::function<TqzTreeListColumn*()> make;
    const char* text;
    bool buttons;
    COLORREF ink;
  };
  const COLORREF text = ColorToRGB(clWindowText);
  const Case cases[] = {
      {"memo", [&] { return Add<TqzTreeListMemoColumn>(120); }, "Zeile\r\nzwei", false, text},
      {"date", [&] { return Add<TqzTreeListDateColumn>(120); }, "01.02.1700", true, text},
      {"button", [&] { return Add<TqzTreeListButtonColumn>(120); }, "Knopf", true, text},
      {"image",
       [&] {
         auto* c = Add<TqzTreeListImageColumn>(120);
         c->SetImages(images);
         TStringList v, i;
         v.SetText("1\n");
         i.SetText("0\n");
         c->SetValues(&v);
         c->SetImageIndexes(&i);
         return c;
       },
       "1", true, ColorToRGB(clRed)},
      {"spin", [&] { return Add<TqzTreeListSpinColumn>(120); }, "42", true, text},
      {"pick", [&] { return Add<TqzTreeListPickColumn>(120); }, "Äpfel", true, text},
      {"calc", [&] { return Add<TqzTreeListCalcColumn>(120); }, "3,5", true, text},
      {"time", [&] { return Add<TqzTreeListTimeColumn>(120); }, "00:00:00", false, text},
      {"currency", [&] { return Add<TqzTreeListCurrencyColumn>(120); }, "0", false, text},
      {"mru", [&] { return Add<TqzTreeListMRUColumn>(120); }, "zuletzt", true, text},
      {"blob", [&] { return Add<TqzTreeListBlobColumn>(120); }, "Inhalt", true, 0xFFFFFFFF},
  };
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoShowButtonAlways});
  for (const Case& k : cases) {
    tl->DestroyColumns();
    TqzTreeListColumn* c = k.make();
    EXPECT_EQ(c->GetViewData()->ClassType(), c->GetEditorClass()->GetViewDataClass()) << k.name;
    a->SetString(0, k.text);
    b->SetString(0, k.text);
    tl->SetFocusedNodeColumn(a, 0, false);
    Render();
    const TRect ra = tl->GetCellRect(a, 0), rb = tl->GetCellRect(b, 0);
    auto facesAtTheRight = [&](const TRect& r) {
      int n = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Right - 17; x < r.Right; ++x) n += GetPixel(bmp->Canvas()->Handle(), x, y) == ColorToRGB(clBtnFace);
      return n;
    };
    if (k.buttons) {
      EXPECT_GT(facesAtTheRight(ra), 20) << k.name << ": a button in the focused row";
    }
    EXPECT_EQ(facesAtTheRight(rb), 0) << k.name << ": no button in another row";
    if (k.ink != 0xFFFFFFFF) {
      EXPECT_GT(Count(b, 0, k.ink), 3) << k.name;
    } else {
      int drawn = 0;
      for (int y = rb.Top; y < rb.Bottom; ++y)
        for (int x = rb.Left; x < rb.Right; ++x) drawn += GetPixel(bmp->Canvas()->Handle(), x, y) != ColorToRGB(clWindow);
      EXPECT_GT(drawn, 10) << k.name << ": the blob icon";
    }
  }
}

TEST_F(PaintedColumns, AGraphicCellPaintsItsPicture) {
  auto* c = Add<TqzTreeListGraphicColumn>(60);
  c->SetStretch(true);
  a->SetValue(0, Variant(PictureBytes(8, 8, clRed)));
  tl->SetFocusedNodeColumn(b, 0, false);
  Render();
  EXPECT_GT(Count(a, 0, ColorToRGB(clRed)), 40) << "the stretched picture fills its cell";
  EXPECT_EQ(Count(b, 0, ColorToRGB(clRed)), 0);
}

TEST_F(PaintedColumns, ADamagedPictureFramesItsCellTheListPaintsOnAndTheErrorComesOnce) {
  auto* c = Add<TqzTreeListGraphicColumn>(60);
  auto* text = Add<TqzTreeListColumn>(80);
  c->SetStretch(true);
  a->SetValue(0, Variant(String("BM\x10\x00\x00\x00kaputt", 12)));
  b->SetValue(0, Variant(PictureBytes(8, 8, clRed)));
  a->SetString(1, "Erste");
  b->SetString(1, "Zweite");
  tl->SetFocusedNodeColumn(b, 0, false);
  bmp = std::make_unique<TBitmap>(tl->ClientWidth(), tl->ClientHeight());
  {
    TCanvasPaintScope scope(*tl->Canvas(), bmp->Canvas()->Handle());
    EXPECT_THROW(tl->Paint(), Exception) << "the error is reported after the paint";
  }
  EXPECT_GT(Count(b, 0, ColorToRGB(clRed)), 40) << "the row after the damaged one is painted";
  EXPECT_GT(Count(b, 1, ColorToRGB(clWindowText)), 5);
  EXPECT_GT(Count(a, 0, ColorToRGB(clBtnShadow)), 20) << "an empty frame for the damaged picture";
  EXPECT_GT(Count(a, 1, ColorToRGB(clWindowText)), 5);
  EXPECT_NO_THROW(Render()) << "once, not at every repaint";
  EXPECT_GT(Count(a, 0, ColorToRGB(clBtnShadow)), 20);
  (void)text;
}

TEST_F(PaintedColumns, CheckLinkAndButtonCellsPaintAsTheirEditors) {
  auto* check = Add<TqzTreeListCheckColumn>(60);
  auto* link = Add<TqzTreeListHyperLinkColumn>(150);
  auto* pick = Add<TqzTreeListPickColumn>(100);
  link->SetEditFontColor(clRed);
  link->SetSingleClick(true);
  a->SetString(0, "True");
  b->SetString(0, "False");
  a->SetString(1, "https://beispiel.invalid");
  a->SetString(2, "Äpfel");
  b->SetString(2, "Birnen");
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoShowButtonAlways});
  tl->SetFocusedNodeColumn(b, 1, false);
  Render();
  // The check mark is drawn in the window text colour only in the checked cell.
  const COLORREF ink = ColorToRGB(clWindowText);
  EXPECT_GT(Count(a, 0, ink), Count(b, 0, ink) + 5);
  EXPECT_GT(Count(a, 1, ColorToRGB(clRed)), 5) << "the link in the link font's colour";
  EXPECT_EQ(Count(b, 1, ColorToRGB(clRed)), 0);
  // The drop-down button (button face) is drawn only in the focused row.
  const COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_GT(Count(b, 2, face), 30);
  EXPECT_EQ(Count(a, 2, face), 0);
  (void)check;
  (void)pick;
}

// ---------------------------------------------------------------------------
// Graphic and blob columns
// ---------------------------------------------------------------------------

TEST_F(Columns, GraphicSettingsAndPicturesTravelBetweenNodeAndEditor) {
  auto* c = Add<TqzTreeListGraphicColumn>();
  EXPECT_EQ(c->HeaderMaxLineCount(), 0);
  c->SetCenter(false);
  c->SetCustomFilter("Bilder|*.bmp");
  c->SetGraphicTransparency(gtOpaque);
  c->SetQuickDraw(true);
  c->SetDblClickActivate(false);
  c->PopupToolBar()->SetShowCaptions(false);
  a->SetValue(0, Variant(PictureBytes(4, 3, clRed)));
  std::vector<TObject*> senders;
  c->SetOnAssignPicture(TqzGraphicEditAssignPictureEvent::Function(
      [&](TObject* s, TPicture*& p) {
        senders.push_back(s);
        p = nullptr;  // another picture named by the handler is not taken
      },
      this));
  auto* e = Edit<TqzInplaceTreeListGraphicEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->Center());
  EXPECT_EQ(e->CustomFilter(), "Bilder|*.bmp");
  EXPECT_EQ(e->GraphicTransparency(), gtOpaque);
  EXPECT_TRUE(e->QuickDraw());
  EXPECT_FALSE(e->DblClickActivate());
  EXPECT_TRUE(e->Stretch());
  EXPECT_EQ(e->ClipboardFormat(), CF_PICTURE);
  EXPECT_FALSE(e->PopupToolBarWindow()->ShowCaptions());
  EXPECT_EQ(e->PopupToolbarStoredPos(), TPoint(-10000, -10000));
  EXPECT_EQ(e->Picture()->Width(), 4);
  EXPECT_EQ(e->Picture()->Height(), 3);
  TPicture other;
  other.Bitmap()->SetSize(6, 5);
  e->SetPicture(&other);
  Post();
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], c);
  TPicture stored;
  LoadPictureFromVariant(&stored, nullptr, a->GetValue(0));
  EXPECT_EQ(stored.Width(), 6);
  EXPECT_EQ(stored.Height(), 5);

  EXPECT_EQ(c->GetCellTextWidth(nullptr, a), 0) << "a stretched picture asks for no width";
  c->SetStretch(false);
  EXPECT_EQ(c->GetCellTextWidth(nullptr, a), 6);
  EXPECT_EQ(c->GetCellTextWidth(nullptr, b), 0) << "no picture";
}

TEST_F(Columns, GraphicViewDataKeepsTheNormalBackgroundAndShadowsOnlyWhenAsked) {
  auto* c = Add<TqzTreeListGraphicColumn>();
  a->SetValue(0, Variant(PictureBytes(5, 5, clLime)));
  TqzTreeListCellViewData cell = CellOf(a, "");
  cell.Selected = true;
  cell.Color = clHighlight;
  cell.CellColor = clWindow;
  cell.SelectionColor = clNavy;
  auto* vd = dynamic_cast<TqzGraphicEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  c->PrepareViewData(vd, cell);
  ASSERT_NE(vd->Picture, nullptr);
  EXPECT_EQ(vd->Picture->Width(), 5);
  EXPECT_EQ(vd->BackColor, ColorToRGB(clWindow)) << "the background of the unselected cell";
  EXPECT_TRUE(vd->ShowShadow);
  EXPECT_EQ(vd->ShadowColor, ColorToRGB(clNavy));
  EXPECT_EQ(vd->TextOffsets, TRect(0, 0, 0, 0));
  EXPECT_TRUE(vd->Value.AsString().empty());
  c->SetShadowSelection(false);
  c->PrepareViewData(vd, cell);
  EXPECT_FALSE(vd->ShowShadow);
  c->PrepareViewData(vd, CellOf(b, ""));
  EXPECT_TRUE(IsPictureEmpty(vd->Picture)) << "a node without a picture shows none, not the last one";
}

// Picture bytes come from the nodes' values: a damaged or oversized JPEG
// raises from its decoder and leaves no picture behind.
TEST_F(Columns, DamagedOrOversizedPicturesRaiseAndLeaveNoPicture) {
  auto* c = Add<TqzTreeListGraphicColumn>();
  c->SetStretch(false);
  std::vector<TqzTreeListNode*> asked;
  c->SetOnGetGraphicClass(TqzGraphicEditGetGraphicClassEvent::Function(
      [&](TObject*, TqzTreeListNode* n, TGraphicClass& cls) {
        asked.push_back(n);
        if (n == b) cls = TJPEGImage::StaticClass();
      },
      this));
  TJPEGImage jpeg;
  {
    TBitmap bmp(8, 8);
    jpeg.Assign(&bmp);
  }
  TBytes good = jpeg.SaveToBytes();
  ASSERT_GT(good.size(), 20u);
  TBytes huge = good;
  for (size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = 0x7F;  // height 32512
      huge[i + 7] = 0x7F;  // width 32512
      break;
    }
  const TBytes cut(good.begin(), good.begin() + 12);
  a->SetValue(0, Variant(PictureBytes(3, 3, clRed)));
  auto* vd = c->GetViewData();
  c->PrepareViewData(vd, CellOf(a, ""));
  ASSERT_EQ(c->CellPicture()->Width(), 3);
  for (const TBytes& bad : {huge, cut}) {
    b->SetValue(0, Variant(String(reinterpret_cast<const char*>(bad.data()), bad.size())));
    EXPECT_THROW(c->PrepareViewData(vd, CellOf(b, "")), EJPEG);
    EXPECT_TRUE(IsPictureEmpty(c->CellPicture()));
    EXPECT_THROW(c->GetCellTextWidth(nullptr, b), Exception);
  }
  b->SetValue(0, Variant(String(reinterpret_cast<const char*>(good.data()), good.size())));
  EXPECT_EQ(c->GetCellTextWidth(nullptr, b), 8) << "a sound JPEG loads";
  EXPECT_EQ(asked.front(), a) << "the graphic class is asked per node";
}

TEST_F(Columns, BlobSettingsTextAndThePopupSizeTheUserGives) {
  auto* c = Add<TqzTreeListBlobColumn>();
  EXPECT_EQ(c->MinWidth(), 20);
  c->SetBlobEditKind(bekMemo);
  c->SetMemoMaxLength(80);
  c->SetMemoScrollBars(ssVertical);
  c->SetMemoWantTabs(false);
  c->SetPictureFilter("*.bmp");
  c->SetPopupWidth(250);
  c->SetShowPicturePopup(true);
  c->SetImmediatePopup(true);
  a->SetString(0, "Grüße\r\nzweite Zeile");
  auto* e = Edit<TqzInplaceTreeListBlobEdit>(a, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->MemoMaxLength(), 80);
  EXPECT_EQ(e->MemoScrollBars(), ssVertical);
  EXPECT_FALSE(e->MemoWantTabs());
  EXPECT_FALSE(e->AlwaysSaveText());
  EXPECT_FALSE(e->MemoSelectionBar());
  EXPECT_EQ(e->PictureFilter(), "*.bmp");
  EXPECT_EQ(e->PopupWidth(), 250);
  EXPECT_EQ(e->PopupHeight(), 140);
  EXPECT_TRUE(e->ShowPicturePopup());
  EXPECT_FALSE(e->ShowExPopupItems());
  EXPECT_TRUE(e->ImmediatePopup());
  EXPECT_EQ(e->PictureClipboardFormat(), CF_PICTURE);
  EXPECT_EQ(e->BlobData(), "Grüße\r\nzweite Zeile");
  e->PopupResized(300, 180);
  EXPECT_EQ(c->PopupWidth(), 300);
  EXPECT_EQ(c->PopupHeight(), 180);
  e->SetBlobData("Änderung");
  Post();
  EXPECT_EQ(a->GetString(0), "Änderung");
  e = Edit<TqzInplaceTreeListBlobEdit>(b, c);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->PopupWidth(), 300) << "the next opening in any row uses the new size";
  tl->CloseEditor();
}

TEST_F(Columns, BlobCellsAreEmptyOnlyForNullOrAnEmptyString) {
  auto* c = Add<TqzTreeListBlobColumn>();
  c->SetBlobPaintStyle(bpsText);
  a->SetString(0, "");
  b->SetString(0, "Inhalt");
  TqzTreeListNode* n = tl->Add();
  tl->NumberNode = n;
  tl->NumberColumn = 0;
  auto* vd = dynamic_cast<TqzBlobEditViewData*>(c->GetViewData());
  ASSERT_NE(vd, nullptr);
  struct Case {
    TqzTreeListNode* node;
    bool empty;
  };
  for (const Case& k : {Case{a, true}, Case{b, false}, Case{n, false}, Case{nullptr, true}}) {
    c->PrepareViewData(vd, CellOf(k.node, ""));
    EXPECT_EQ(vd->IsEmpty, k.empty) << (k.node ? k.node->GetString(0) : String("(neue Zeile)"));
    EXPECT_EQ(vd->BlobPaintStyle, bpsText);
    EXPECT_EQ(vd->Images, qzBlobImages());
  }
}

// ---------------------------------------------------------------------------
// Wrapper column
// ---------------------------------------------------------------------------

TEST_F(Columns, TheWrapperAnswersPerNodeThroughTheColumnItsEventNames) {
  auto* wrapper = Add<TqzTreeListWrapperColumn>();
  auto* check = Add<TqzTreeListCheckColumn>();
  auto* date = Add<TqzTreeListDateColumn>();
  wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject* s, TqzTreeListNode* n, TqzTreeListColumn*& col) {
        EXPECT_EQ(s, wrapper);
        col = n == a ? static_cast<TqzTreeListColumn*>(check) : static_cast<TqzTreeListColumn*>(date);
      },
      this));
  a->SetString(0, "True");
  b->SetString(0, "01.02.1700");
  tl->SetFocusedNodeColumn(a, 0, false);
  EXPECT_EQ(wrapper->GetEditorClass(), TqzInplaceTreeListCheckEdit::StaticClass());
  tl->SetFocusedNodeColumn(b, 0, false);
  EXPECT_EQ(wrapper->GetEditorClass(), TqzInplaceTreeListDateEdit::StaticClass());
  wrapper->SetIndexOverrideNode(a);
  EXPECT_EQ(wrapper->GetEditorClass(), TqzInplaceTreeListCheckEdit::StaticClass()) << "the cell being drawn";
  EXPECT_NE(dynamic_cast<TqzCheckEditViewData*>(wrapper->GetViewData()), nullptr);
  wrapper->SetIndexOverrideNode(nullptr);

  auto* ce = Edit<TqzInplaceTreeListCheckEdit>(a, wrapper);
  ASSERT_NE(ce, nullptr);
  EXPECT_EQ(ce->State(), cbsChecked) << "read from the wrapper's own cell";
  ce->SetState(cbsUnchecked);
  Post();
  EXPECT_EQ(a->GetString(0), "False");
  EXPECT_EQ(a->GetString(1), "") << "the check column's own cell is untouched";
  EXPECT_EQ(check->GetIndex(), 1) << "the override ends with the call";

  auto* de = Edit<TqzInplaceTreeListDateEdit>(b, wrapper);
  ASSERT_NE(de, nullptr);
  EXPECT_EQ(de->Text(), "01.02.1700");
  de->SetDate(EncodeDate(1700, 2, 2));
  Post();
  EXPECT_EQ(b->GetString(0), "02.02.1700");
  EXPECT_EQ(date->GetIndex(), 2);

  auto* vd = wrapper->GetViewData();
  wrapper->PrepareViewData(vd, CellOf(b, "x"));
  EXPECT_NE(dynamic_cast<TqzDropDownEditViewData*>(vd), nullptr);
}

// Measuring a row asks the wrapper about the measured node, not the focused
// one, so the editor class and its view data always belong together.
TEST_F(Columns, TheWrapperMeasuresEachRowWithThatRowsColumn) {
  auto* wrapper = Add<TqzTreeListWrapperColumn>();
  auto* check = Add<TqzTreeListCheckColumn>();
  auto* memo = Add<TqzTreeListMemoColumn>();
  std::vector<TqzTreeListNode*> asked;
  wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject*, TqzTreeListNode* n, TqzTreeListColumn*& col) {
        asked.push_back(n);
        col = n == a ? static_cast<TqzTreeListColumn*>(check) : static_cast<TqzTreeListColumn*>(memo);
      },
      this));
  tl->SetFocusedNodeColumn(a, 0, false);
  int lines = 0, height = 0;
  ASSERT_TRUE(tl->CalcRowLineHeight(b, 0, "eins\r\nzwei\r\ndrei", 100, 16, 0, 0, lines, height));
  EXPECT_EQ(lines, 3) << "measured as the memo text of its own row";
  for (TqzTreeListNode* n : asked) EXPECT_EQ(n, b);
  EXPECT_EQ(wrapper->IndexOverrideNode(), nullptr);
}

TEST_F(Columns, AWrapperNamingAWrapperIsAPlainTextColumn) {
  auto* w1 = Add<TqzTreeListWrapperColumn>();
  auto* w2 = Add<TqzTreeListWrapperColumn>();
  w1->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject*, TqzTreeListNode* n, TqzTreeListColumn*& col) { col = n == a ? w1 : w2; }, this));
  w2->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListColumn*& col) { col = w1; }, this));
  EXPECT_EQ(w1->GetReferenceColumn(a), nullptr) << "itself";
  EXPECT_EQ(w1->GetReferenceColumn(b), nullptr) << "a wrapper that refers back";
  EXPECT_EQ(w2->GetReferenceColumn(b), nullptr);
  tl->SetFocusedNodeColumn(a, 0, false);
  EXPECT_EQ(w1->GetEditorClass(), TqzInplaceTreeListTextEdit::StaticClass());
  a->SetString(0, "Straße");
  auto* e = Edit<TqzInplaceTextEdit>(a, w1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Text(), "Straße");
  e->SetEditText("Gasse");
  Post();
  EXPECT_EQ(a->GetString(0), "Gasse");
}

// Columns that read their cell themselves (blob, picture, link) paint and
// hot-track a wrapper's cell from the wrapper's own value.
TEST_F(Columns, TheReferenceColumnPaintsAndHotTracksTheWrappersOwnCell) {
  auto* wrapper = Add<TqzTreeListWrapperColumn>();
  auto* blob = Add<TqzTreeListBlobColumn>();
  auto* graphic = Add<TqzTreeListGraphicColumn>();
  auto* link = Add<TqzTreeListHyperLinkColumn>();
  link->SetSingleClick(true);
  TqzTreeListColumn* reference = nullptr;
  wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListColumn*& col) { col = reference; }, this));

  reference = blob;
  a->SetString(0, "Notiz");
  auto* bvd = dynamic_cast<TqzBlobEditViewData*>(wrapper->GetViewData());
  ASSERT_NE(bvd, nullptr);
  wrapper->PrepareViewData(bvd, CellOf(a, "Notiz"));
  EXPECT_FALSE(bvd->IsEmpty) << "the wrapper's cell holds text";

  reference = graphic;
  a->SetValue(0, Variant(PictureBytes(5, 5, clLime)));
  auto* gvd = dynamic_cast<TqzGraphicEditViewData*>(wrapper->GetViewData());
  ASSERT_NE(gvd, nullptr);
  wrapper->PrepareViewData(gvd, CellOf(a, ""));
  ASSERT_NE(gvd->Picture, nullptr);
  EXPECT_EQ(gvd->Picture->Width(), 5);
  EXPECT_EQ(gvd->Picture->Height(), 5);

  reference = link;
  a->SetString(0, "https://beispiel.invalid");
  TCursor cursor = crDefault;
  wrapper->HotTrackNode(a, cursor);
  EXPECT_EQ(cursor, crqzHandPoint);
  for (TqzTreeListColumn* c : {static_cast<TqzTreeListColumn*>(blob), static_cast<TqzTreeListColumn*>(graphic),
                               static_cast<TqzTreeListColumn*>(link)})
    EXPECT_EQ(c->IndexOverride(), -1) << "the override ends with the call";
}

TEST_F(Columns, TheReferenceColumnsOverrideEndsAlsoWhenItRaises) {
  struct TRaisingColumn : TqzTreeListColumn {
    using TqzTreeListColumn::TqzTreeListColumn;
    void AssignEditValue(TqzTreeListNode*, TqzInplaceEdit*, Variant&) override { throw Exception("kaputt"); }
  };
  auto* wrapper = Add<TqzTreeListWrapperColumn>();
  auto* raising = new TRaisingColumn(tl);
  raising->SetTreeList(tl);
  wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListColumn*& col) { col = raising; }, this));
  Variant v;
  EXPECT_THROW(wrapper->AssignEditValue(a, nullptr, v), Exception);
  EXPECT_EQ(raising->IndexOverride(), -1);
}

}  // namespace
