// The lookup editor's drop-down list on a shown form: its size and frame, the
// key a click, Enter or Escape leaves, OnCloseUp, typing while it is open, the
// cached list text of the list-source mode, its painting, and a list dataset
// on a database that typed text never reaches as SQL.
#include <gtest/gtest.h>

#include "classic/editors/qzDBEdtr.h"
#include "memdata/qzmdaset.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "tests/platform/db/FbTestDatabase.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/support/DataSetFields.h"

namespace {

class LookupPopupTest : public testing::Test {
 protected:
  void SetUp() override {
    cities = new TqzMemData(&owner);
    AddField<TIntegerField>(cities, &owner, "Id");
    AddField<TStringField>(cities, &owner, "Name", 20);
    cities->Open();
    int id = 1;
    for (const char* name : {"Aachen", "Bonn", "Celle"}) {
      cities->Append();
      cities->FieldByName("Id")->SetAsInteger(id++);
      cities->FieldByName("Name")->SetAsString(name);
      cities->Post();
    }
    // The master computes its lookup field whenever the key changes, as a query does.
    master = std::make_unique<TVectorDataSet>();
    master->AddDef("CityId", ftInteger);
    cityId = AddField<TIntegerField>(master.get(), &owner, "CityId");
    city = AddField<TStringField>(master.get(), &owner, "City", 20);
    city->SetFieldKind(fkLookup);
    city->SetLookupDataSet(cities);
    city->SetLookupKeyFields("Id");
    city->SetLookupResultField("Name");
    city->SetKeyFields("CityId");
    master->Open();
    master->Append();
    cityId->SetAsInteger(1);
    ASSERT_EQ(city->AsString(), "Aachen");

    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceLookupEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    edit->SetLookupField(city);
    form->Show();
    Application->ProcessMessages();
    edit->SetEditValue(city->AsVariant());
    edit->SetActive(true);
    edit->SetFocus();
    list = edit->PopupList();
  }
  void TearDown() override {
    form.reset();
    master.reset();
  }

  void Open() {
    edit->Perform(WM_KEYDOWN, VK_F4, 0);
    ASSERT_TRUE(edit->ListVisible());
  }
  void ClickRow(int row) {
    const LPARAM at = PointToLParam(TPoint(5, row * list->ItemHeight() + 1));
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list->Perform(WM_LBUTTONUP, 0, at);
  }
  bool Shown() { return list->HandleAllocated() && IsWindowVisible(list->Handle()); }

  TComponent owner{nullptr};
  TqzMemData* cities;
  std::unique_ptr<TVectorDataSet> master;
  TIntegerField* cityId;
  TStringField* city;
  std::unique_ptr<TForm> form;
  TqzInplaceLookupEdit* edit = nullptr;
  TPopupDBLookupListBox* list = nullptr;
};

}  // namespace

TEST_F(LookupPopupTest, ThreeRecordsOpenAListOfThreeRowsBelowTheEditor) {
  ASSERT_EQ(edit->DropDownRows(), 7);
  Open();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->ClientHeight(), 3 * list->ItemHeight());
  EXPECT_EQ(list->PopupBorder(), pbSingle) << "a standalone editor with 3D borders";
  EXPECT_EQ(list->Width(), edit->Width());
  EXPECT_EQ(list->Parent(), edit);
  EXPECT_FALSE(GetWindowLongPtr(list->Handle(), GWL_STYLE) & (WS_CHILD | WS_BORDER));
  EXPECT_EQ(GetWindowLongPtr(list->Handle(), GWL_EXSTYLE), NativeInt(WS_EX_TOOLWINDOW));
  EXPECT_GE(list->Top(), edit->ClientToScreen(TPoint(0, 0)).Y + edit->Height() - 2);
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Aachen") << "the current key is selected";
  EXPECT_TRUE(edit->Focused()) << "the list never takes the focus";
  edit->SetReadOnly(false);
  EXPECT_TRUE(static_cast<TCustomTextControl*>(edit)->ReadOnly()) << "text is only chosen, never typed";
}

TEST_F(LookupPopupTest, ClickingARowStoresItsKeyAndDetachesTheList) {
  Open();
  ClickRow(1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(edit->ListVisible());
  EXPECT_EQ(cityId->AsInteger(), 2);
  EXPECT_EQ(edit->Text(), "Bonn");
  EXPECT_TRUE(edit->GetModified());
  EXPECT_EQ(list->ListSource(), nullptr) << "no list keeps its dataset between openings";
  EXPECT_FALSE(list->ListActive());
}

TEST_F(LookupPopupTest, DraggingFromTheButtonIntoTheListTracksAndAccepts) {
  TRect er;
  GetWindowRect(edit->Handle(), er);
  const TPoint button(er.Right - 6, er.Top + er.Height() / 2);
  auto onRow = [this](int row) { return list->ClientToScreen(TPoint(20, row * list->ItemHeight() + 2)); };
  InputMouseMove(button);
  InputMouseButton(button, TInputButton::Left, true);
  Application->ProcessMessages();
  ASSERT_TRUE(Shown());
  for (int row : {0, 2, 1}) {
    InputMouseMove(onRow(row));
    Application->ProcessMessages();
  }
  EXPECT_TRUE(list->Tracking());
  EXPECT_EQ(GetCapture(), list->Handle());
  EXPECT_EQ(list->KeyValue().AsInteger(), 2) << "the selection follows the held button";
  EXPECT_EQ(cityId->AsInteger(), 1) << "nothing is chosen before the release";
  InputMouseButton(onRow(1), TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(cityId->AsInteger(), 2);
  EXPECT_EQ(edit->Text(), "Bonn");
  EXPECT_TRUE(edit->Focused());
}

TEST_F(LookupPopupTest, OnCloseUpMayChangeOrRefuseTheChosenKey) {
  struct Case { const char* what; bool accept; int replace; int stored; const char* text; };
  for (Case c : {Case{"refused", false, 0, 1, "Aachen"}, Case{"replaced", true, 3, 3, "Celle"}}) {
    SCOPED_TRACE(c.what);
    cityId->SetAsInteger(1);
    edit->SetEditValue(city->AsVariant());
    edit->SetOnCloseUp(std::remove_cvref_t<decltype(edit->OnCloseUp())>::Function(
        [c](TObject*, Variant& value, bool& accept) {
          accept = c.accept;
          if (c.replace) value = c.replace;
        },
        this));
    Open();
    ClickRow(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(cityId->AsInteger(), c.stored);
    EXPECT_EQ(edit->Text(), c.text);
  }
}

TEST_F(LookupPopupTest, KeysGoToTheOpenListAndEscapeClosesWithoutAccepting) {
  Open();
  edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list->KeyValue().AsInteger(), 2) << "the arrow moves the list's selection";
  EXPECT_EQ(cityId->AsInteger(), 1);
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(cityId->AsInteger(), 1);
  EXPECT_EQ(edit->Text(), "Aachen");
  Open();
  edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(cityId->AsInteger(), 3);
  EXPECT_EQ(edit->Text(), "Celle");
}

TEST_F(LookupPopupTest, TypingOpensTheListAndKeepsItInStep) {
  edit->Perform(WM_CHAR, 'b', 0);
  EXPECT_TRUE(Shown()) << "ImmediateDropDown opens the list on typing";
  EXPECT_EQ(cityId->AsInteger(), 2);
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Bonn");
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  edit->SetImmediateDropDown(false);
  Open();
  edit->Perform(WM_CHAR, 'c', 0);
  EXPECT_EQ(edit->Text(), "Celle");
  EXPECT_EQ(list->KeyValue().AsInteger(), 3);
  EXPECT_EQ(list->RowText(list->SelectedRow()), "Celle");
}

TEST_F(LookupPopupTest, ListSourceModeCachesTheListTextUntilTheLinkChanges) {
  TDataSource source(nullptr);
  source.SetDataSet(cities);
  edit->SetLookupField(nullptr);
  edit->SetUseLookupDefinition(false);
  edit->SetKeyValueMode(true);
  edit->SetListSource(&source);
  edit->SetKeyFieldName("Id");
  edit->SetListFieldName("Name");
  edit->SetEditValue(2);
  EXPECT_EQ(edit->Text(), "Bonn");
  ASSERT_TRUE(cities->Locate("Id", 2, {}));
  cities->Edit();
  cities->FieldByName("Name")->SetAsString("Bad Bonn");
  cities->Post();
  EXPECT_EQ(edit->LookupText(), "Bonn") << "cached while the link stays";
  edit->SetListFieldName("Id");
  EXPECT_EQ(edit->Text(), "2");
  edit->SetListFieldName("Name");
  EXPECT_EQ(edit->Text(), "Bad Bonn");
  edit->SetEditValue(1);
  EXPECT_EQ(edit->Text(), "Aachen") << "another key is looked up anew";

  Open();
  EXPECT_EQ(list->ListSource(), &source);
  ClickRow(2);
  EXPECT_EQ(edit->KeyValue().AsInteger(), 3);
  EXPECT_EQ(edit->Text(), "Celle");
  EXPECT_EQ(list->ListSource(), nullptr);
  edit->SetListSource(nullptr);
}

TEST_F(LookupPopupTest, AMissingListFieldRaisesAndLeavesTheListDetachedAndClosed) {
  edit->SetListFieldName("Einwohner");
  EXPECT_THROW(edit->DropDown(), EDatabaseError);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(list->ListSource(), nullptr);
  edit->SetListFieldName("");
  Open();
  EXPECT_TRUE(list->ListActive());
}

TEST_F(LookupPopupTest, FrameAndShadowTakeTheirPixelsAndRowsPaintIntoAnImage) {
  edit->SetPopupBorder(pbFrame3D);
  edit->Style()->SetShadow(true);
  edit->SetColor(clWhite);
  Open();
  TRect window;
  GetWindowRect(list->Handle(), window);
  const TPoint client = list->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(client - window.TopLeft(), TPoint(4, 4));
  EXPECT_EQ(window.Width() - list->ClientWidth(), 6 + 4);
  EXPECT_EQ(window.Height() - list->ClientHeight(), 6 + 4);
  EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 8 + 2);

  TBitmap image;
  image.SetSize(list->ClientWidth(), list->ClientHeight());
  list->PaintTo(image.Canvas()->Handle(), -4, -4);
  const int h = list->ItemHeight();
  auto at = [&](int row) { return ColorToRGB(image.Canvas()->Pixels(list->ClientWidth() - 2, row * h + h / 2)); };
  EXPECT_EQ(at(0), ColorToRGB(clHighlight)) << "Aachen is the key";
  EXPECT_EQ(at(1), ColorToRGB(clWhite));
  EXPECT_EQ(at(2), ColorToRGB(clWhite));
}

namespace {

// A list dataset on a database: a query over a table of cities.
class LookupOnDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("lookup.fdb");
    auto c = CreateEmbeddedDatabase(path);
    ExecuteScript(*c, {
        "create table CITY (ID integer not null primary key, NAME varchar(20))",
        "insert into CITY values (1, 'Aachen')",
        "insert into CITY values (2, 'O''Hara')",
        "insert into CITY values (3, 'Celle')",
    });
    c->Close();
    db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("_DataBase_");
    db->SetDriverName("INTRBASE");
    db->Params()->Add("SERVER NAME=" + path);
    db->Params()->Add("USER NAME=SYSDBA");
    db->Params()->Add("PASSWORD=masterkey");
    db->SetLoginPrompt(false);
    db->Open();
    query = std::make_unique<TQuery>(nullptr);
    query->SetDatabaseName("_DataBase_");
    query->SQL()->SetText("select ID, NAME from CITY order by ID");
    query->Open();
    source.SetDataSet(query.get());
    edit = std::make_unique<TqzInplaceLookupEdit>(nullptr);
    edit->SetTextControl(std::make_unique<TTextModel>(false));
    edit->SetUseLookupDefinition(false);
    edit->SetKeyValueMode(true);
    edit->SetListSource(&source);
    edit->SetKeyFieldName("ID");
    edit->SetListFieldName("NAME");
  }
  void TearDown() override {
    edit.reset();
    source.SetDataSet(nullptr);
    query.reset();
    db.reset();
  }
  void Type(const String& text) {
    for (char ch : text) edit->Perform(WM_CHAR, static_cast<unsigned char>(ch), 0);
  }
  int Rows() {
    TQuery count(nullptr);
    count.SetDatabaseName("_DataBase_");
    count.SQL()->SetText("select count(*) as N from CITY");
    count.Open();
    return count.FieldByName("N")->AsInteger();
  }

  TTempFolder folder;
  String path;
  std::unique_ptr<TDatabase> db;
  std::unique_ptr<TQuery> query;
  TDataSource source{nullptr};
  std::unique_ptr<TqzInplaceLookupEdit> edit;
};

}  // namespace

TEST_F(LookupOnDatabaseTest, TypedQuotesAndStatementsAreSearchedAsTextOnly) {
  const String statement = query->SQL()->Text();
  Type("o'");
  EXPECT_EQ(edit->Text(), "O'Hara");
  EXPECT_EQ(edit->KeyValue().AsInteger(), 2);
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Type("x'; delete from CITY; --");
  EXPECT_EQ(query->SQL()->Text(), statement) << "the statement is never rewritten";
  EXPECT_TRUE(query->Active());
  EXPECT_EQ(Rows(), 3);
}
