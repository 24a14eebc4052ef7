// The parameter dialog on a real database: the rows it shows, the values it
// remembers by name, and a dialog closed without values.
#include "app/fParams.h"

#include "AppDbFixture.h"
#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Variants.h"

namespace {

class ParamsDialogTest : public AppDbTest {
 protected:
  void SetUp() override {
    OpenDatabase({"create table kunden (nr integer, name varchar(30))",
                  "insert into kunden values (1, 'Anna')", "insert into kunden values (2, 'Bert')"});
    dialog = std::make_unique<TfmParams>(nullptr);
  }
  void TearDown() override {
    dialog.reset();
    AppDbTest::TearDown();
  }
  TkvGridDataController* Data() const { return dialog->kvGTV->GetDataController(); }
  String Value(int ARecord, TkvGridColumn* AColumn) const { return VarToStr(Data()->GetValue(ARecord, AColumn->Index())); }
  // Types AText into the "Wert" cell of the row as a user does: the row and
  // the column take the focus, the cell's editor opens and the text replaces
  // what it showed. The editor stays open.
  void Type(int ARow, const String& AText) {
    TkvCustomGridTableController* controller = dialog->kvGTV->TableController();
    dialog->kvGTV->GetSite()->SetFocus();
    controller->SetFocusedRecordIndex(ARow);
    dialog->kvGTV->SetFocusedItem(dialog->kvGTVValue);
    dialog->kvGTV->EditingController()->ShowEdit(dialog->kvGTVValue);
    TkvCustomEdit* edit = dialog->kvGTV->EditingController()->Edit();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    Application->ProcessMessages();
    static_cast<TkvCustomTextEdit*>(edit)->SelectAll();
    if (AText.empty()) {
      InputKey(VK_DELETE, true);
      InputKey(VK_DELETE, false);
    } else {
      InputText(AText);
    }
    Application->ProcessMessages();
  }
  // Runs the dialog for the query: records the rows shown, types the values
  // given (by row) into the grid and presses "Parameter setzen", or closes
  // the window when Press is false. The last value typed is still in its
  // editor when the button is pressed.
  std::vector<String> Show(TQuery* q, std::map<int, String> typed, bool press = true) {
    std::vector<String> shown;
    dialog->SetParams(q->Params());
    presenter.SetOnModalForm([&](TCustomForm*) {
      Application->ProcessMessages();
      for (int row = 0; row < Data()->GetRecordCount(); ++row)
        shown.push_back(Value(row, dialog->kvGTVParam) + "=" + Value(row, dialog->kvGTVValue));
      for (const auto& [row, text] : typed) Type(row, text);
      if (press)
        dialog->btSet->Click();
      else
        dialog->Close();
    });
    dialog->ShowModal();
    return shown;
  }
  std::unique_ptr<TfmParams> dialog;
};

TEST_F(ParamsDialogTest, TheDialogAsBuilt) {
  EXPECT_EQ(dialog->Text(), "Parameter eingeben");
  EXPECT_EQ(dialog->Width(), 393);
  EXPECT_EQ(dialog->Height(), 396);
  EXPECT_EQ(dialog->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(dialog->Position(), poScreenCenter);
  EXPECT_EQ(dialog->btSet->Caption(), "Parameter setzen");
  EXPECT_EQ(dialog->kvG->Align(), alClient);
  EXPECT_EQ(dialog->kvG->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(dialog->kvG->ActiveLevel(), dialog->kvGL);
  EXPECT_EQ(dialog->kvGL->GridView(), dialog->kvGTV);
  TkvGridTableView* view = dialog->kvGTV;
  EXPECT_FALSE(view->InLoading()) << "the loading ended";
  EXPECT_FALSE(view->NavigatorButtons()->ConfirmDelete());
  EXPECT_FALSE(view->OptionsData()->CancelOnExit());
  EXPECT_FALSE(view->OptionsData()->Deleting());
  EXPECT_FALSE(view->OptionsData()->DeletingConfirmation());
  EXPECT_FALSE(view->OptionsData()->Inserting());
  EXPECT_TRUE(view->OptionsView()->ColumnAutoWidth());
  EXPECT_FALSE(view->OptionsView()->GroupByBox());
  EXPECT_EQ(view->GetDataController()->Summary()->FooterSummaryItems()->Count(), 0);
  ASSERT_EQ(view->ColumnCount(), 2);
  struct Column {
    TkvGridColumn* column;
    const char* name;
    const char* caption;
    int width;
    bool editing, focusing;
  };
  for (const Column& c : {Column{dialog->kvGTVParam, "kvGTVParam", "Parameter", 183, false, false},
                          Column{dialog->kvGTVValue, "kvGTVValue", "Wert", 200, true, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.column->Name(), c.name);
    EXPECT_EQ(c.column->GetGridView(), view);
    EXPECT_EQ(c.column->Caption(), c.caption);
    EXPECT_EQ(c.column->Width(), c.width);
    EXPECT_EQ(c.column->Options()->Editing(), c.editing);
    EXPECT_EQ(c.column->Options()->Focusing(), c.focusing);
    EXPECT_FALSE(c.column->Options()->Filtering());
  }
  EXPECT_EQ(dialog->kvGTVParam->Index(), 0);
  EXPECT_EQ(dialog->kvGTVValue->Index(), 1);
}

TEST_F(ParamsDialogTest, ValuesAreRememberedByNameForTheNextStatement) {
  auto q = NewQuery("select name from kunden where nr = :NR and name <> :NAME");
  EXPECT_EQ(Show(q.get(), {{0, "2"}, {1, "x"}}), (std::vector<String>{"NR=", "NAME="}));
  EXPECT_EQ(Data()->GetRecordCount(), 2);
  EXPECT_EQ(Value(0, dialog->kvGTVValue), "2");
  q->Open();
  EXPECT_EQ(q->Fields()->Fields(0)->AsString(), "Bert");
  q->Close();

  auto again = NewQuery("select name from kunden where nr = :NR and name <> :NAME");
  EXPECT_EQ(Show(again.get(), {}), (std::vector<String>{"NR=2", "NAME=x"})) << "the second run shows the first values";
  auto third = NewQuery("select name from kunden where nr = :nr");
  EXPECT_EQ(Show(third.get(), {{0, "1"}}), (std::vector<String>{"nr=2"})) << "found by name in any case";
  third->Open();
  EXPECT_EQ(third->Fields()->Fields(0)->AsString(), "Anna");
  EXPECT_EQ(dialog->RememberedValues()->Values("NR"), "1");
}

TEST_F(ParamsDialogTest, AClearedValueIsForgottenAndSetAsEmptyText) {
  auto q = NewQuery("select count(*) from kunden where name = :NAME");
  Show(q.get(), {{0, "Anna"}});
  Show(q.get(), {{0, ""}});
  EXPECT_EQ(dialog->RememberedValues()->IndexOfName("NAME"), -1);
  EXPECT_FALSE(q->Params()->ParamByName("NAME")->IsNull()) << "an empty value is the empty text";
  q->Open();
  EXPECT_EQ(q->Fields()->Fields(0)->AsInteger(), 0);
  auto next = NewQuery("select 1 from kunden where name = :NAME");
  EXPECT_EQ(Show(next.get(), {}, false), (std::vector<String>{"NAME="}));
}

TEST_F(ParamsDialogTest, ClosedWithoutValuesTheStatementIsRefusedWithAnError) {
  auto q = NewQuery("delete from kunden where nr = :NR");
  Show(q.get(), {{0, "1"}}, false);
  EXPECT_TRUE(q->Params()->ParamByName("NR")->IsNull()) << "nothing was set";
  EXPECT_EQ(dialog->RememberedValues()->Count(), 0) << "nothing was remembered";
  try {
    q->ExecSQL();
    FAIL() << "an unassigned parameter ran";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("NR"), String::npos) << e.Message();
  }
  EXPECT_EQ(Rows("select count(*) from kunden"), (std::vector<String>{"2"})) << "no row deleted";
}

}  // namespace
