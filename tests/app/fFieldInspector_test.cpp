// The field inspector over a real result: the fields it lists, the memo it
// binds, and the stay-on-top switch.
#include "app/fFieldInspector.h"

#include "AppDbFixture.h"

namespace {

class FieldInspectorTest : public AppDbTest {
 protected:
  void SetUp() override {
    OpenDatabase({"create table notizen (nr integer, titel varchar(20), text blob sub_type text)",
                  "insert into notizen values (1, 'Eins', 'erste Zeile')",
                  "insert into notizen values (2, 'Zwei', 'zweite')"});
    q = NewQuery("select * from notizen order by nr");
    source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(q.get());
    inspector = std::make_unique<TfmFieldInspector>(nullptr);
    inspector->DBM->SetDataSource(source.get());
  }
  void TearDown() override {
    inspector.reset();
    source.reset();
    q.reset();
    AppDbTest::TearDown();
  }
  std::vector<String> Listed() const {
    std::vector<String> names;
    for (int i = 0; i < inspector->cbFields->Items()->Count(); ++i) names.push_back((*inspector->cbFields->Items())[i]);
    return names;
  }
  std::unique_ptr<TQuery> q;
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<TfmFieldInspector> inspector;
};

TEST_F(FieldInspectorTest, TheWindowAsBuilt) {
  EXPECT_EQ(inspector->Text(), "FieldInspector");
  EXPECT_EQ(inspector->BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(inspector->Width(), 356);
  EXPECT_EQ(inspector->Height(), 264);
  EXPECT_EQ(inspector->cbStayOnTop->Caption(), "Immer Vorne");
  EXPECT_EQ(inspector->Panel2->BorderWidth(), 4);
  EXPECT_EQ(inspector->DBM->Align(), alClient);
}

TEST_F(FieldInspectorTest, ListsTheFieldsOfTheOpenResultAndFollowsTheRow) {
  inspector->RefreshFields();
  EXPECT_TRUE(Listed().empty()) << "no result open";
  q->Open();
  inspector->RefreshFields();
  EXPECT_EQ(Listed(), (std::vector<String>{"NR", "TITEL", "TEXT"}));
  EXPECT_EQ(inspector->cbFields->ItemIndex(), -1);
  EXPECT_EQ(inspector->DBM->DataField(), "");

  inspector->cbFields->SetItemIndex(2);
  inspector->cbFieldsChange(inspector->cbFields);
  EXPECT_EQ(inspector->DBM->DataField(), "TEXT");
  inspector->DBM->LoadMemo();
  EXPECT_EQ(inspector->DBM->Text(), "erste Zeile");
  inspector->cbFields->SetItemIndex(1);
  inspector->cbFieldsChange(inspector->cbFields);
  q->Next();
  EXPECT_EQ(inspector->DBM->Text(), "Zwei") << "the memo follows the row";

  inspector->RefreshFields();
  EXPECT_EQ(inspector->DBM->DataField(), "") << "every statement unbinds the memo";
  q->Close();
  inspector->RefreshFields();
  EXPECT_TRUE(Listed().empty()) << "a statement that is not a SELECT empties the list";
}

TEST_F(FieldInspectorTest, StayOnTopFollowsTheCheckBox) {
  inspector->cbStayOnTop->SetChecked(true);
  EXPECT_EQ(inspector->FormStyle(), fsStayOnTop);
  inspector->cbStayOnTop->SetChecked(false);
  EXPECT_EQ(inspector->FormStyle(), fsNormal);
}

}  // namespace
