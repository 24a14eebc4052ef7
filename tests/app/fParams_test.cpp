// The parameter dialog on a real database: the rows it shows, the values it
// remembers by name, and a dialog closed without values.
#include "app/fParams.h"

#include "AppDbFixture.h"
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
  // Runs the dialog for the query: records the rows shown, types the values
  // given (by row) and presses "Parameter setzen", or closes the window when
  // Press is false.
  std::vector<String> Show(TQuery* q, std::map<int, String> typed, bool press = true) {
    std::vector<String> shown;
    dialog->SetParams(q->Params());
    presenter.SetOnModalForm([&](TCustomForm*) {
      int row = 0;
      for (TqzTreeListNode* node = dialog->tlParams->GetFirstNode(); node; node = node->GetNext(), ++row) {
        String name, value;
        dialog->tlParams->GetNodeString(node, 0, name);
        dialog->tlParams->GetNodeString(node, 1, value);
        shown.push_back(name + "=" + value);
        if (typed.count(row)) dialog->tlParams->SetNodeString(node, 1, typed[row]);
      }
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
  EXPECT_EQ(dialog->tlParamsParam->Caption(), "Parameter");
  EXPECT_EQ(dialog->tlParamsParam->Width(), 183);
  EXPECT_TRUE(dialog->tlParamsParam->DisableEditor()) << "the names are not edited";
  EXPECT_EQ(dialog->tlParamsValue->Caption(), "Wert");
  EXPECT_EQ(dialog->tlParamsValue->Width(), 200);
  EXPECT_FALSE(dialog->tlParamsValue->DisableEditor());
  EXPECT_EQ(dialog->btSet->Caption(), "Parameter setzen");
}

TEST_F(ParamsDialogTest, ValuesAreRememberedByNameForTheNextStatement) {
  auto q = NewQuery("select name from kunden where nr = :NR and name <> :NAME");
  EXPECT_EQ(Show(q.get(), {{0, "2"}, {1, "x"}}), (std::vector<String>{"NR=", "NAME="}));
  EXPECT_EQ(dialog->DataController()->GetRecordCount(), 2);
  EXPECT_EQ(VarToStr(dialog->DataController()->GetValue(0, TfmParams::ValueItem)), "2");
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
