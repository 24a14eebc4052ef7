// The lookup list on a shown form over a dataset of ten cities: the window of
// records around the located key, selection by click, keys and held mouse,
// scrolling that leaves the selection, the popup's window, and its painting;
// the data-aware memo and the navigator over a real database (a live table
// with a text blob, a read-only query beside it).
#include "platform/db/DBCtrls.h"
#include "VectorDataSet.h"
#include "FbTestDatabase.h"

#include <gtest/gtest.h>

#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
#include "tests/support/HeadlessGui.h"

namespace {

class LookupListTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartHeadlessGui("db_tests");
  }
  void SetUp() override {
    cities.AddDef("Id", ftInteger);
    cities.AddDef("Name", ftString, 20);
    cities.Open();
    const char* names[] = {"Aachen", "Bonn", "Celle", "Dessau", "Essen", "Fulda", "Gera", "Halle", "Jena", "Kiel"};
    for (int i = 0; i < 10; ++i) cities.AppendRecord({i + 1, names[i]});
    source.SetDataSet(&cities);
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 300, 300);
    list = new TDBLookupListBox(form.get());
    list->SetParent(form.get());
    list->SetRowCount(4);
    list->SetKeyField("Id");
    list->SetListField("Name;Id");
    list->SetOnClick(TNotifyEvent::Function([this](TObject*) { ++clicks; }, this));
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { form.reset(); }

  std::vector<String> Rows() {
    std::vector<String> rows;
    for (int i = 0; i < list->RowCount(); ++i) rows.push_back(list->RowText(i));
    return rows;
  }
  LPARAM At(int row) { return PointToLParam(TPoint(5, row * list->ItemHeight() + 1)); }
  int SelectedId() { return VarIsNull(list->KeyValue()) ? 0 : list->KeyValue().AsInteger(); }

  TVectorDataSet cities;
  TDataSource source{nullptr};
  std::unique_ptr<TForm> form;
  TDBLookupListBox* list = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(LookupListTest, RowCountSizesTheListAndShowsTheFirstListField) {
  EXPECT_EQ(list->Height(), 4 * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(list->ClientHeight(), 4 * list->ItemHeight());
  list->SetKeyValue(3);
  list->SetListSource(&source);
  EXPECT_TRUE(list->ListActive());
  const std::vector<String> rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Celle"), rows.end()) << "the located key is in view";
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Celle");
  list->SetKeyValue(9);
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Jena");
  EXPECT_EQ(clicks, 0) << "setting the key is no user choice";
}

TEST_F(LookupListTest, WithoutAKnownKeyTheListStartsAtTheFirstRecordAndSelectsNothing) {
  for (const Variant& key : {Variant::Null(), Variant(42), Variant("kein Schlüssel")}) {
    cities.Last();
    list->SetListSource(nullptr);
    list->SetKeyValue(key);
    list->SetListSource(&source);
    EXPECT_EQ(Rows(), (std::vector<String>{"Aachen", "Bonn", "Celle", "Dessau"}));
    EXPECT_EQ(list->SelectedRow(), -1);
  }
}

TEST_F(LookupListTest, AMissingFieldRaisesOnAttachingAndLeavesTheListInactive) {
  list->SetListField("Einwohner");
  EXPECT_THROW(list->SetListSource(&source), EDatabaseError);
  EXPECT_FALSE(list->ListActive());
  list->SetListSource(nullptr);
  list->SetListField("Name");
  list->SetListSource(&source);
  EXPECT_TRUE(list->ListActive());
}

TEST_F(LookupListTest, ClickingARowChoosesItsKey) {
  list->SetListSource(&source);
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(2));
  list->Perform(WM_LBUTTONUP, 0, At(2));
  EXPECT_EQ(SelectedId(), 3);
  EXPECT_EQ(list->SelectedRow(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(list->Focused()) << "the list box takes the focus";
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 1000)));
  list->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, 1000)));
  EXPECT_EQ(SelectedId(), 4) << "below the rows counts as the last row";
  int doubles = 0;
  list->SetOnDblClick(TNotifyEvent::Function([&doubles](TObject*) { ++doubles; }, this));
  list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(0));
  list->Perform(WM_LBUTTONUP, 0, At(0));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(SelectedId(), 4) << "the second press of a double click chooses nothing itself";
}

TEST_F(LookupListTest, KeysMoveTheSelectionAndTheWindowFollowsIt) {
  list->SetListSource(&source);
  struct Step { Word key; int id; };
  const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_NEXT, 5}, {VK_END, 10}, {VK_PRIOR, 7}, {VK_UP, 6}, {VK_HOME, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    list->Perform(WM_KEYDOWN, s.key, 0);
    EXPECT_EQ(SelectedId(), s.id);
    EXPECT_GE(list->SelectedRow(), 0) << "the selected record stays in view";
  }
}

TEST_F(LookupListTest, WheelAndScrollBarMoveTheWindowButNotTheSelection) {
  list->SetKeyValue(1);
  list->SetListSource(&source);
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(list->RowText(0), "Bonn");
  EXPECT_EQ(list->SelectedRow(), -1) << "Aachen scrolled out of view";
  list->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(list->RowText(0), "Essen");
  list->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 6), 0);
  EXPECT_EQ(Rows(), (std::vector<String>{"Gera", "Halle", "Jena", "Kiel"}));
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(list->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 9);
  EXPECT_EQ(si.nPage, 4u);
  EXPECT_EQ(si.nPos, 6);
  list->Perform(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(list->RowText(0), "Fulda");
  list->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(SelectedId(), 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(LookupListTest, PopupIsAToolWindowThatFollowsTheHeldMouse) {
  auto popup = std::make_unique<TPopupDataList>(nullptr);
  popup->SetKeyField("Id");
  popup->SetListField("Name");
  popup->SetRowCount(3);
  EXPECT_FALSE(popup->Visible());
  popup->SetListSource(&source);
  popup->SetBounds(50, 50, 120, popup->Height());
  popup->HandleNeeded();
  EXPECT_EQ(popup->ClientHeight(), 3 * popup->ItemHeight());
  const NativeInt style = GetWindowLongPtr(popup->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_EQ(GetWindowLongPtr(popup->Handle(), GWL_EXSTYLE), NativeInt(WS_EX_TOOLWINDOW));
  EXPECT_EQ(popup->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
  popup->Show();
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_FALSE(popup->Focused());

  const int h = popup->ItemHeight();
  popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(5, 1)));
  EXPECT_TRUE(popup->Tracking());
  EXPECT_FALSE(popup->Focused()) << "a popup never takes the focus";
  popup->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(5, 2 * h + 1)));
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3);
  popup->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(5, 3 * h + 5)));
  popup->Perform(WM_TIMER, 1);  // held below the list: it scrolls on
  EXPECT_EQ(popup->KeyValue().AsInteger(), 4);
  EXPECT_EQ(popup->RowText(2), "Dessau");
  popup->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, h + 1)));
  EXPECT_FALSE(popup->Tracking());
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3);
  popup->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint(5, 1)));
  EXPECT_EQ(popup->KeyValue().AsInteger(), 3) << "without the button the mouse selects nothing";
}

TEST_F(LookupListTest, PaintsTheSelectedRowHighlighted) {
  list->SetColor(clWhite);
  list->SetKeyValue(2);
  list->SetListSource(&source);
  const int h = list->ItemHeight();
  const int row = list->SelectedRow();
  ASSERT_GE(row, 0);
  TBitmap image;
  image.SetSize(list->Width(), list->Height());
  list->PaintTo(image.Canvas()->Handle(), 0, 0);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  auto pixel = [&](int r) { return ColorToRGB(image.Canvas()->Pixels(list->ClientWidth() - 3 + edge, edge + r * h + h / 2)); };
  EXPECT_EQ(pixel(row), ColorToRGB(clHighlight));
  EXPECT_EQ(pixel(row == 0 ? 1 : 0), ColorToRGB(clWhite));
  int ink = 0;
  for (int x = edge; x < edge + 40; ++x)
    for (int y = edge + row * h; y < edge + row * h + h; ++y)
      ink += ColorToRGB(image.Canvas()->Pixels(x, y)) == ColorToRGB(clHighlightText) ? 1 : 0;
  EXPECT_GT(ink, 0) << "the name is written in the highlight text colour";
}

namespace {

class DBEditControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartHeadlessGui("db_tests"); }
  void SetUp() override {
    const std::string path = folder.File("controls.fdb");
    auto c = CreateEmbeddedDatabase(path);
    ExecuteScript(*c, {
                          "create table KUNDE (ID integer not null primary key, NAME varchar(20), NOTE blob sub_type text)",
                          "insert into KUNDE values (1, 'Anna', 'erste Zeile')",
                          "insert into KUNDE values (2, 'Bruno', 'zweite')",
                          "insert into KUNDE values (3, 'Clara', null)",
                      });
    c->Close();
    db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("_Ctrl_");
    db->SetDriverName("INTRBASE");
    db->Params()->Add("SERVER NAME=" + path);
    db->Params()->Add("USER NAME=SYSDBA");
    db->Params()->Add("PASSWORD=masterkey");
    db->SetLoginPrompt(false);
    db->Open();
    table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName("_Ctrl_");
    table->SetTableName("KUNDE");
    table->Open();
    source.SetDataSet(table.get());
    SetDialogPresenter(&presenter);
    form = std::make_unique<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 400, 300);
    other = new TEdit(form.get());
    other->SetBounds(10, 250, 100, 20);
    other->SetParent(form.get());
  }
  void TearDown() override {
    form.reset();
    SetDialogPresenter(nullptr);
    table.reset();
    db.reset();
  }
  void Show() {
    form->Show();
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  static void Click(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint(c->Width() / 2, c->Height() / 2));
    InputMouseMove(p);
    InputMouseButton(p, TInputButton::Left, true);
    InputMouseButton(p, TInputButton::Left, false);
    Pump();
  }
  String Stored(int id) {
    TQuery q(nullptr);
    q.SetDatabaseName("_Ctrl_");
    q.SQL()->SetText("select NOTE from KUNDE where ID = " + IntToStr(id));
    q.Open();
    return q.FieldByName("NOTE")->AsString();
  }

  TTempFolder folder;
  std::unique_ptr<TDatabase> db;
  std::unique_ptr<TTable> table;
  TDataSource source{nullptr};
  TScriptedPresenter presenter;
  std::unique_ptr<TForm> form;
  TEdit* other = nullptr;
};

TEST_F(DBEditControlsTest, MemoShowsTheFieldFollowsTheRowAndWritesBackOnExit) {
  auto* memo = new TDBMemo(form.get());
  memo->SetBounds(10, 10, 200, 100);
  memo->SetParent(form.get());
  memo->SetDataSource(&source);
  memo->SetDataField("NOTE");
  Show();
  EXPECT_EQ(memo->Field(), table->FieldByName("NOTE"));
  EXPECT_EQ(memo->Text(), "erste Zeile");
  table->Next();
  EXPECT_EQ(memo->Text(), "zweite");

  // Typing puts the table into edit state; leaving the memo writes the text into the field.
  memo->SetFocus();
  Pump();
  memo->SelectAll();
  InputText("neu");
  Pump();
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(memo->Text(), "neu");
  other->SetFocus();
  Pump();
  EXPECT_EQ(table->FieldByName("NOTE")->AsString(), "neu");
  table->Post();
  EXPECT_EQ(Stored(2), "neu");

  // Escape shows the field's value again.
  memo->SetFocus();
  Pump();
  InputText("x");
  Pump();
  EXPECT_EQ(memo->Text(), "neux");
  InputKey(VK_ESCAPE, true, "\x1b");
  InputKey(VK_ESCAPE, false);
  Pump();
  EXPECT_EQ(memo->Text(), "neu");
  table->Cancel();

  // A null blob shows empty; unbinding empties the memo.
  table->Last();
  EXPECT_EQ(memo->Text(), "");
  table->First();
  memo->SetDataField("");
  EXPECT_EQ(memo->Field(), nullptr);
  EXPECT_EQ(memo->Text(), "");
  memo->SetDataField("NAME");
  EXPECT_EQ(memo->Text(), "Anna");
}

TEST_F(DBEditControlsTest, MemoRefusesChangesToFieldsThatCannotBeModified) {
  TQuery query(nullptr);
  query.SetDatabaseName("_Ctrl_");
  query.SQL()->SetText("select ID, NOTE from KUNDE order by ID");
  query.Open();
  ASSERT_FALSE(query.CanModify());
  TDataSource readOnlySource(nullptr);
  readOnlySource.SetDataSet(&query);
  auto* memo = new TDBMemo(form.get());
  memo->SetBounds(10, 10, 200, 100);
  memo->SetParent(form.get());
  memo->SetDataSource(&readOnlySource);
  memo->SetDataField("NOTE");
  Show();
  memo->SetFocus();
  Pump();
  InputText("x");
  Pump();
  EXPECT_EQ(memo->Text(), "erste Zeile");
  EXPECT_EQ(query.State(), dsBrowse);

  // The same for a field marked read-only, and for a memo set read-only itself.
  memo->SetDataSource(&source);
  table->FieldByName("NOTE")->SetReadOnly(true);
  table->Refresh();
  InputText("y");
  Pump();
  EXPECT_EQ(memo->Text(), "erste Zeile");
  EXPECT_EQ(table->State(), dsBrowse);
  table->FieldByName("NOTE")->SetReadOnly(false);
  memo->SetReadOnly(true);
  InputText("z");
  Pump();
  EXPECT_EQ(memo->Text(), "erste Zeile");
  memo->SetReadOnly(false);
  InputText("!");
  Pump();
  EXPECT_EQ(table->State(), dsEdit);
  table->Cancel();
}

TEST_F(DBEditControlsTest, NavigatorButtonsFollowTheDataSetAndRunItsCommands) {
  auto* nav = new TDBNavigator(form.get());
  nav->SetBounds(10, 120, 240, 25);
  nav->SetParent(form.get());
  nav->SetDataSource(&source);
  std::vector<TNavigateBtn> before, after;
  nav->SetBeforeAction(TNavClickEvent::Function([&](TObject*, TNavigateBtn b) { before.push_back(b); }, &before));
  nav->SetOnClick(TNavClickEvent::Function([&](TObject*, TNavigateBtn b) { after.push_back(b); }, &after));
  Show();
  auto enabled = [&] {
    String s;
    for (int i = nbFirst; i <= nbRefresh; ++i) s += nav->Buttons(static_cast<TNavigateBtn>(i))->Enabled() ? "1" : "0";
    return s;
  };
  // first prior next last insert delete edit post cancel refresh
  EXPECT_EQ(enabled(), "0011111001");
  Click(nav->Buttons(nbNext));
  EXPECT_EQ(table->FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(enabled(), "1111111001");
  Click(nav->Buttons(nbLast));
  EXPECT_EQ(table->FieldByName("ID")->AsInteger(), 3);
  EXPECT_EQ(enabled(), "1100111001");
  // A disabled button does nothing.
  Click(nav->Buttons(nbNext));
  EXPECT_EQ(after.size(), 2u);
  Click(nav->Buttons(nbEdit));
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(enabled(), "1100110111");
  Click(nav->Buttons(nbCancel));
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(before, (std::vector<TNavigateBtn>{nbNext, nbLast, nbEdit, nbCancel}));
  EXPECT_EQ(after, before);

  // Delete asks first: Cancel keeps the record, OK deletes it.
  presenter.Answer(mrCancel);
  Click(nav->Buttons(nbDelete));
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Kind, "MessageDlg");
  EXPECT_EQ(presenter.Requests()[0].Text, "Datensatz löschen?");
  EXPECT_EQ(table->RecordCount(), 3);
  presenter.Answer(mrOk);
  Click(nav->Buttons(nbDelete));
  EXPECT_EQ(table->RecordCount(), 2);
  nav->SetConfirmDelete(false);
  Click(nav->Buttons(nbDelete));
  EXPECT_EQ(table->RecordCount(), 1);
  EXPECT_EQ(presenter.Requests().size(), 2u);

  // Insert and post through the buttons.
  Click(nav->Buttons(nbInsert));
  EXPECT_EQ(table->State(), dsInsert);
  table->FieldByName("ID")->SetAsInteger(9);
  Click(nav->Buttons(nbPost));
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->RecordCount(), 2);

  // A closed dataset disables everything, a read-only one everything that writes.
  table->Close();
  EXPECT_EQ(enabled(), "0000000000");
  TQuery query(nullptr);
  query.SetDatabaseName("_Ctrl_");
  query.SQL()->SetText("select ID from KUNDE");
  query.Open();
  TDataSource readOnly(nullptr);
  readOnly.SetDataSet(&query);
  nav->SetDataSource(&readOnly);
  EXPECT_EQ(enabled(), "0011000000");
  nav->SetDataSource(nullptr);
}

// A navigator just made has its ten buttons side by side over its default
// 241 × 25 pixels (the pixel left over to the first), and they follow its
// later sizes.
TEST_F(DBEditControlsTest, ANewNavigatorLaysOutAllItsButtons) {
  auto* nav = new TDBNavigator(form.get());
  EXPECT_EQ(nav->Width(), 241);
  EXPECT_EQ(nav->Height(), 25);
  int x = 0;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    TSpeedButton* b = nav->Buttons(static_cast<TNavigateBtn>(i));
    EXPECT_EQ(b->Parent(), nav);
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->BoundsRect(), TRect(x, 0, x + (i == 0 ? 25 : 24), 25));
    x = b->BoundsRect().Right;
  }
  nav->SetParent(form.get());
  nav->SetBounds(0, 0, 100, 30);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(nav->Buttons(static_cast<TNavigateBtn>(i))->BoundsRect(), TRect(10 * i, 0, 10 * i + 10, 30)) << i;
}

TEST_F(DBEditControlsTest, NavigatorShowsTheButtonsOfItsSetWithTheirHints) {
  auto* nav = new TDBNavigator(form.get());
  nav->SetParent(form.get());
  nav->SetBounds(10, 120, 100, 25);
  nav->SetVisibleButtons(TButtonSet{nbFirst, nbPrior, nbNext});
  EXPECT_TRUE(nav->Buttons(nbPrior)->Visible());
  EXPECT_FALSE(nav->Buttons(nbDelete)->Visible());
  // The buttons share the width; the pixel left over goes to the first.
  EXPECT_EQ(nav->Buttons(nbFirst)->Width(), 34);
  EXPECT_EQ(nav->Buttons(nbPrior)->Left(), 34);
  EXPECT_EQ(nav->Buttons(nbNext)->Width(), 33);
  EXPECT_EQ(nav->Buttons(nbNext)->Left() + nav->Buttons(nbNext)->Width(), 100);

  EXPECT_EQ(nav->Buttons(nbFirst)->Hint(), "First record");
  nav->Hints()->SetText("First (erster Record)\n\nNext (nächster Record)");
  EXPECT_EQ(nav->Buttons(nbFirst)->Hint(), "First (erster Record)");
  EXPECT_EQ(nav->Buttons(nbPrior)->Hint(), "Prior record");
  EXPECT_EQ(nav->Buttons(nbNext)->Hint(), "Next (nächster Record)");
  EXPECT_EQ(nav->Buttons(nbRefresh)->Hint(), "Refresh data");
  nav->SetShowHint(true);
  EXPECT_TRUE(nav->Buttons(nbNext)->ShowHint());
}

}  // namespace
