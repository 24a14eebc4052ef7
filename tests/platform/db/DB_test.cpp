// Tests of the dataset protocol over the vector-backed test dataset: navigation, editing with
// its events, required fields, controls and bookmarks, data links, calculated fields,
// filtering, Locate and Lookup.
#include "platform/db/DB.h"

#include "platform/db/DBConsts.h"
#include "tests/platform/db/VectorDataSet.h"

#include <gtest/gtest.h>

namespace {

class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    ds.AddDef("Id", ftInteger, 0, true);
    ds.AddDef("Name", ftString, 20);
    ds.AddDef("Amount", ftFloat);
  }
  void Fill(const std::vector<std::pair<int, String>>& rows) {
    ds.Open();
    for (const auto& [id, name] : rows) ds.AppendRecord({id, name, id * 1.5});
    ds.First();
  }
  void FillFive() { Fill({{1, "Anna"}, {2, "Bernd"}, {3, "Carla"}, {4, "Dieter"}, {5, "Eva"}}); }
  String Names() {
    String out;
    ds.First();
    while (!ds.Eof()) {
      if (!out.empty()) out += ",";
      out += ds.FieldByName("Name")->AsString();
      ds.Next();
    }
    return out;
  }

  TVectorDataSet ds;
};

template <class F>
String ErrorText(F&& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST_F(DataSetTest, NavigationKeepsBofEofAndRecNo) {
  FillFive();
  struct Step {
    const char* what;
    int (*act)(TDataSet&);
    bool bof, eof;
    int recNo, result;
  };
  const Step steps[] = {
      {"First", [](TDataSet& d) { d.First(); return 0; }, true, false, 1, 0},
      {"Next", [](TDataSet& d) { d.Next(); return 0; }, false, false, 2, 0},
      {"MoveBy(2)", [](TDataSet& d) { return d.MoveBy(2); }, false, false, 4, 2},
      {"MoveBy(5) stops at the end", [](TDataSet& d) { return d.MoveBy(5); }, false, true, 5, 1},
      {"Next at the end", [](TDataSet& d) { d.Next(); return 0; }, false, true, 5, 0},
      {"Prior", [](TDataSet& d) { d.Prior(); return 0; }, false, false, 4, 0},
      {"Last", [](TDataSet& d) { d.Last(); return 0; }, false, true, 5, 0},
      {"MoveBy(-10) stops at the start", [](TDataSet& d) { return d.MoveBy(-10); }, true, false, 1, -4},
      {"Prior at the start", [](TDataSet& d) { d.Prior(); return 0; }, true, false, 1, 0},
  };
  for (const Step& s : steps) {
    int result = s.act(ds);
    EXPECT_EQ(ds.Bof(), s.bof) << s.what;
    EXPECT_EQ(ds.Eof(), s.eof) << s.what;
    EXPECT_EQ(ds.RecNo(), s.recNo) << s.what;
    EXPECT_EQ(result, s.result) << s.what;
  }
  EXPECT_EQ(ds.RecordCount(), 5);
}

TEST_F(DataSetTest, EmptyDataSetIsBofAndEof) {
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.MoveBy(1), 0);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "");
  EXPECT_TRUE(ds.FieldByName("Id")->IsNull());
}

TEST_F(DataSetTest, EditInsertAppendPostCancelDeleteWithEventOrder) {
  FillFive();
  std::vector<String> log;
  auto record = [&log](const char* name) {
    return TDataSetNotifyEvent::Function([&log, name](TDataSet*) { log.push_back(name); }, name);
  };
  ds.SetBeforeEdit(record("BeforeEdit"));
  ds.SetAfterEdit(record("AfterEdit"));
  ds.SetBeforeInsert(record("BeforeInsert"));
  ds.SetAfterInsert(record("AfterInsert"));
  ds.SetOnNewRecord(record("OnNewRecord"));
  ds.SetBeforePost(record("BeforePost"));
  ds.SetAfterPost(record("AfterPost"));
  ds.SetBeforeCancel(record("BeforeCancel"));
  ds.SetAfterCancel(record("AfterCancel"));
  ds.SetBeforeDelete(record("BeforeDelete"));
  ds.SetAfterDelete(record("AfterDelete"));
  ds.SetBeforeScroll(record("BeforeScroll"));
  ds.SetAfterScroll(record("AfterScroll"));
  auto take = [&log] {
    String s;
    for (const String& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  };

  ds.MoveBy(2);  // Carla
  take();
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName("Name")->SetAsString("Clara");
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(take(), "BeforeEdit AfterEdit BeforePost AfterPost");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Clara");

  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  ds.FieldByName("Id")->SetAsInteger(10);
  ds.FieldByName("Name")->SetAsString("Neu");
  ds.Post();
  EXPECT_EQ(take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost AfterPost");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Neu");
  EXPECT_EQ(Names(), "Anna,Bernd,Neu,Clara,Dieter,Eva");  // inserted before the current record
  take();

  ds.Append();
  ds.FieldByName("Id")->SetAsInteger(11);
  ds.Cancel();
  EXPECT_EQ(take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel BeforeScroll "
                    "AfterCancel AfterScroll");
  EXPECT_EQ(ds.RecordCount(), 6);

  ds.Append();
  ds.FieldByName("Id")->SetAsInteger(12);
  ds.FieldByName("Name")->SetAsString("Zoe");
  ds.Post();
  take();
  EXPECT_EQ(Names(), "Anna,Bernd,Neu,Clara,Dieter,Eva,Zoe");

  ds.First();
  ds.Next();
  take();
  ds.Delete();
  EXPECT_EQ(take(), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Neu");
  ds.Last();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");  // the cursor stays on the new last record
  EXPECT_EQ(Names(), "Anna,Neu,Clara,Dieter,Eva");

  // An edit without changes is cancelled by the browse-mode check; a modified one is posted.
  ds.First();
  ds.Edit();
  take();
  ds.Next();
  EXPECT_EQ(take(), "BeforeCancel AfterCancel BeforeScroll AfterScroll");
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Nele");
  take();
  ds.Next();
  EXPECT_EQ(take(), "BeforePost AfterPost BeforeScroll AfterScroll");
  EXPECT_EQ(Names(), "Anna,Nele,Clara,Dieter,Eva");
}

TEST_F(DataSetTest, InsertRecordAndAppendRecordPostInOneStep) {
  FillFive();
  ds.Next();
  ds.InsertRecord({7, "Gustav", Null()});
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Gustav");
  EXPECT_TRUE(ds.FieldByName("Amount")->IsNull());
  EXPECT_EQ(Names(), "Anna,Gustav,Bernd,Carla,Dieter,Eva");
}

TEST_F(DataSetTest, RequiredFieldIsRefusedOnPost) {
  FillFive();
  ds.Append();
  ds.FieldByName("Name")->SetAsString("ohne Id");
  EXPECT_EQ(ErrorText([&] { ds.Post(); }), "Feld 'Id' muß einen Wert haben");
  EXPECT_EQ(ds.State(), dsInsert);
  ds.FieldByName("Id")->SetAsInteger(9);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 6);
}

TEST_F(DataSetTest, ErrorsUseThePlatformTexts) {
  EXPECT_EQ(ErrorText([&] { ds.First(); }), "Operation bei geschlossener Datenmenge nicht ausführbar");
  FillFive();
  EXPECT_EQ(ErrorText([&] { ds.FieldByName("Id")->SetAsInteger(3); }),
            "Datenmenge weder im Editier- noch im Einfügemodus");
  EXPECT_EQ(ErrorText([&] { ds.FieldByName("Nichts"); }), "Das Feld 'Nichts' wurde nicht gefunden");
  ds.readOnly = true;
  EXPECT_EQ(ErrorText([&] { ds.Edit(); }), DBConsts::SDataSetReadOnly);
}

TEST_F(DataSetTest, OnPostErrorMayRetry) {
  FillFive();
  int calls = 0;
  ds.SetOnPostError(TDataSetErrorEvent::Function(
      [&](TDataSet* d, EDatabaseError&, TDataAction& action) {
        ++calls;
        d->FieldByName("Id")->SetAsInteger(99);
        action = daRetry;
      },
      &calls));
  ds.Append();
  ds.FieldByName("Name")->SetAsString("spät");
  ds.Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds.FieldByName("Id")->AsInteger(), 99);
}

// A link that records what it is told.
class RecordingLink : public TDataLink {
 public:
  std::vector<String> log;
  String Take() {
    String s;
    for (const String& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }

 protected:
  void ActiveChanged() override { log.push_back(Active() ? "Active" : "Inactive"); }
  void DataSetChanged() override { log.push_back("DataSetChanged"); }
  void DataSetScrolled(int Distance) override { log.push_back("Scrolled(" + IntToStr(Distance) + ")"); }
  void RecordChanged(TField* Field) override {
    log.push_back("RecordChanged(" + (Field ? Field->FieldName() : String("nil")) + ")");
  }
  void LayoutChanged() override { log.push_back("LayoutChanged"); }
  void EditingChanged() override { log.push_back(Editing() ? "Editing" : "NotEditing"); }
  void UpdateData() override { log.push_back("UpdateData"); }
};

TEST_F(DataSetTest, DataLinkEventsArriveInOrder) {
  TDataSource source(nullptr);
  RecordingLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Active());
  ds.Open();
  EXPECT_EQ(link.Take(), "Active");
  ds.AppendRecord({1, "Anna", 1.0});
  ds.AppendRecord({2, "Bernd", 2.0});
  link.Take();
  ds.First();
  EXPECT_EQ(link.Take(), "DataSetChanged");
  ds.Next();  // one buffer: the view moves by the whole record
  EXPECT_EQ(link.Take(), "Scrolled(1)");
  ds.Edit();
  EXPECT_EQ(link.Take(), "Editing RecordChanged(nil)");
  ds.FieldByName("Name")->SetAsString("Berta");
  EXPECT_EQ(link.Take(), "RecordChanged(Name)");
  ds.Post();
  EXPECT_EQ(link.Take(), "UpdateData NotEditing DataSetChanged");
  ds.Close();
  EXPECT_EQ(link.Take(), "Inactive");
}

TEST_F(DataSetTest, DataLinkWindowFollowsTheBuffers) {
  TDataSource source(nullptr);
  RecordingLink link;
  link.SetBufferCount(3);
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  Fill({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}});
  EXPECT_EQ(ds.BufferCount(), 3);
  EXPECT_EQ(link.RecordCount(), 3);
  link.Take();
  ds.MoveBy(2);
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_EQ(link.Take(), "Scrolled(0)");
  ds.Next();  // past the window: the buffers shift by one
  EXPECT_EQ(link.Take(), "Scrolled(1)");
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "d");
  // Reading another row of the window by moving the active record, as a grid paints.
  link.SetActiveRecord(0);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "b");
  link.SetActiveRecord(2);
  ds.Prior();
  ds.Prior();
  ds.Prior();
  EXPECT_EQ(link.Take(), "Scrolled(0) Scrolled(0) Scrolled(-1)");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "a");
  EXPECT_EQ(link.ActiveRecord(), 0);
}

TEST_F(DataSetTest, FieldDataLinkFollowsItsField) {
  TDataSource source(nullptr);
  TFieldDataLink link;
  std::vector<String> log;
  auto note = [&log](const char* what) {
    return TNotifyEvent::Function([&log, what](TObject*) { log.push_back(what); }, what);
  };
  link.SetOnDataChange(note("data"));
  link.SetOnEditingChange(note("editing"));
  link.SetOnActiveChange(note("active"));
  link.SetOnFocusControl(note("focus"));
  String pending;
  link.SetOnUpdateData(TNotifyEvent::Function([&](TObject*) { link.Field()->SetAsString(pending); }, &pending));
  link.SetFieldName("Name");
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  FillFive();
  ASSERT_EQ(link.Field(), ds.FieldByName("Name"));
  log.clear();

  ds.Next();
  EXPECT_EQ(log, (std::vector<String>{"data"}));
  log.clear();
  ds.FieldByName("Amount")->FocusControl();
  ds.FieldByName("Name")->FocusControl();
  EXPECT_EQ(log, (std::vector<String>{"focus"}));
  log.clear();

  // The control edits: the link puts the dataset into edit state and writes its value on post.
  EXPECT_TRUE(link.Edit());
  EXPECT_TRUE(link.Editing());
  pending = "Bernhard";
  link.Modified();
  ds.FieldByName("Amount")->SetAsFloat(1);  // another field: no data change for this link
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Bernhard");
  EXPECT_FALSE(link.Editing());
  EXPECT_EQ(log.front(), "editing");

  ds.FieldByName("Name")->SetReadOnly(true);
  EXPECT_FALSE(link.CanModify());
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DataSetTest, RefreshAndRecNoKeepThePosition) {
  FillFive();
  ds.SetRecNo(4);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Dieter");
  ds.Refresh();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Dieter");
  ds.SetRecNo(99);
  EXPECT_EQ(ds.RecNo(), 4);
}

// The names a link of several rows shows, read as a grid paints them.
String Rows(TDataLink& link, TDataSet& ds) {
  String out;
  int saved = link.ActiveRecord();
  for (int i = 0; i < link.RecordCount(); ++i) {
    link.SetActiveRecord(i);
    out += (out.empty() ? "" : ",") + ds.FieldByName("Name")->AsString();
  }
  link.SetActiveRecord(saved);
  return out;
}

TEST_F(DataSetTest, InsertingInsideAFullWindowShiftsTheRows) {
  TDataSource source(nullptr);
  RecordingLink link;
  link.SetBufferCount(4);
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  FillFive();
  ds.MoveBy(2);
  EXPECT_EQ(Rows(link, ds), "Anna,Bernd,Carla,Dieter");
  EXPECT_EQ(link.ActiveRecord(), 2);
  ds.Insert();
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "");
  EXPECT_EQ(Rows(link, ds), "Anna,Bernd,,Carla");
  ds.FieldByName("Id")->SetAsInteger(9);
  ds.FieldByName("Name")->SetAsString("Neu");
  ds.Post();
  EXPECT_EQ(Rows(link, ds), "Anna,Bernd,Neu,Carla");
  ds.Insert();
  ds.Cancel();
  EXPECT_EQ(Rows(link, ds), "Anna,Bernd,Neu,Carla");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Neu");
  ds.Last();
  EXPECT_EQ(Rows(link, ds), "Neu,Carla,Dieter,Eva");
  ds.Append();
  EXPECT_EQ(Rows(link, ds), "Carla,Dieter,Eva,");
  EXPECT_EQ(link.ActiveRecord(), 3);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");
  ds.Delete();
  EXPECT_EQ(Rows(link, ds), "Bernd,Neu,Carla,Dieter");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Dieter");
}

TEST_F(DataSetTest, ShrinkingTheBuffersKeepsTheCurrentRecord) {
  TDataSource source(nullptr);
  RecordingLink grid;
  grid.SetBufferCount(6);
  source.SetDataSet(&ds);
  grid.SetDataSource(&source);
  FillFive();
  ds.MoveBy(4);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");
  grid.SetBufferCount(2);
  EXPECT_EQ(ds.BufferCount(), 2);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");
  EXPECT_EQ(Rows(grid, ds), "Dieter,Eva");
  grid.SetDataSource(nullptr);
  EXPECT_EQ(ds.BufferCount(), 1);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Dieter");
}

TEST_F(DataSetTest, BlockReadsTellTheControlsOnlyAtTheEnd) {
  TDataSource source(nullptr);
  RecordingLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  FillFive();
  link.Take();
  ds.SetBlockReadSize(10);
  EXPECT_EQ(ds.State(), dsBlockRead);
  String names;
  while (!ds.Eof()) {
    names += ds.FieldByName("Name")->AsString().substr(0, 1);
    ds.Next();
  }
  EXPECT_EQ(names, "ABCDE");
  EXPECT_EQ(link.Take(), "");
  ds.SetBlockReadSize(0);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(link.Take(), "DataSetChanged");
}

TEST_F(DataSetTest, DataSourceStateFollowsTheDataSetAndEnabled) {
  TDataSource source(nullptr);
  std::vector<TDataSetState> states;
  source.SetOnStateChange(TNotifyEvent::Function([&](TObject*) { states.push_back(source.State()); }, &states));
  source.SetDataSet(&ds);
  FillFive();
  EXPECT_EQ(states.front(), dsBrowse);
  EXPECT_EQ(states[1], dsInsert);
  states.clear();
  ds.Edit();
  ds.Cancel();
  source.SetEnabled(false);
  source.SetEnabled(true);
  ds.Close();
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsEdit, dsBrowse, dsInactive, dsBrowse, dsInactive}));
}

TEST_F(DataSetTest, DataSourceReportsChangesAndEditsOnlyWithAutoEdit) {
  TDataSource source(nullptr);
  std::vector<String> changes;
  source.SetOnDataChange(TDataChangeEvent::Function(
      [&changes](TObject*, TField* field) { changes.push_back(field ? field->FieldName() : String("nil")); },
      &changes));
  int updates = 0;
  source.SetOnUpdateData(TNotifyEvent::Function([&updates](TObject*) { ++updates; }, &updates));
  source.SetDataSet(&ds);
  FillFive();
  changes.clear();
  updates = 0;
  source.SetAutoEdit(false);
  source.Edit();
  EXPECT_EQ(ds.State(), dsBrowse);
  source.SetAutoEdit(true);
  source.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName("Name")->SetAsString("x");
  ds.Post();
  EXPECT_EQ(changes, (std::vector<String>{"nil", "Name", "nil"}));
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(source.IsLinkedTo(&ds));
  EXPECT_TRUE(ds.IsLinkedTo(&source));
}

// The change EnableControls sends tells whether records may have changed
// meanwhile: after a walk of the caller's, yes; after a locate or lookup,
// which only moved the cursor, no; outside EnableControls, no.
TEST_F(DataSetTest, TheHeldChangeTellsWhetherRecordsMayHaveChanged) {
  class HeldLink : public TDataLink {
   public:
    std::vector<String> log;

   protected:
    void DataSetChanged() override {
      log.push_back(DataSet()->SendingHeldEvent() ? "held" : "plain");
      // A handler that walks the dataset itself leaves the flag as it was.
      if (walkInside) {
        walkInside = false;
        DataSet()->DisableControls();
        DataSet()->First();
        DataSet()->EnableControls();
        log.push_back(DataSet()->SendingHeldEvent() ? "still held" : "lost");
      }
    }

   public:
    bool walkInside = false;
  };
  TDataSource source(nullptr);
  HeldLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  FillFive();
  link.log.clear();
  ds.First();
  EXPECT_EQ(link.log, std::vector<String>{"plain"});
  link.log.clear();

  ds.DisableControls();
  ds.Next();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("neu");
  ds.Post();
  ds.EnableControls();
  EXPECT_EQ(link.log, std::vector<String>{"held"});
  EXPECT_FALSE(ds.SendingHeldEvent());
  link.log.clear();

  ASSERT_TRUE(ds.Locate("Name", Variant("Dieter"), {}));
  EXPECT_EQ(ds.Lookup("Name", Variant("Anna"), "Amount").AsDouble(), 1.5);
  EXPECT_EQ(link.log, (std::vector<String>{"plain", "plain"}));
  link.log.clear();

  link.walkInside = true;
  ds.DisableControls();
  ds.Last();
  ds.EnableControls();
  EXPECT_EQ(link.log, (std::vector<String>{"held", "held", "still held"}));
}

TEST_F(DataSetTest, DisableControlsHoldsEventsAndABookmarkSurvives) {
  TDataSource source(nullptr);
  RecordingLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  FillFive();
  ds.MoveBy(3);
  link.Take();
  TBookmark mark = ds.GetBookmark();
  ASSERT_FALSE(mark.empty());

  ds.DisableControls();
  ds.DisableControls();
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.First();
  while (!ds.Eof()) ds.Next();
  ds.GotoBookmark(mark);
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "");
  ds.EnableControls();
  EXPECT_FALSE(ds.ControlsDisabled());
  EXPECT_EQ(link.Take(), "DataSetChanged");
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Dieter");

  ds.DisableControls();
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "");  // nothing held back, nothing sent

  ds.DisableControls();
  ds.Next();
  ds.FieldByName("Amount")->SetVisible(false);
  ds.Prior();
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "LayoutChanged");  // a layout change outweighs the moves

  EXPECT_TRUE(ds.BookmarkValid(mark));
  ds.First();
  EXPECT_EQ(ds.CompareBookmarks(ds.GetBookmark(), mark), -1);
  EXPECT_EQ(ds.CompareBookmarks(mark, TBookmark()), -1);
  TBookmarkStr text = ds.Bookmark();
  ds.Last();
  ds.SetBookmark(text);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Anna");
  EXPECT_THROW(ds.GotoBookmark(TBookmark{1, 2}), EDatabaseError);
}

TEST_F(DataSetTest, CalculatedFieldsAreComputedIntoTheCalcBuffer) {
  TComponent owner(nullptr);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName("Id");
  id->SetDataSet(&ds);
  auto* name = new TStringField(&owner);
  name->SetFieldName("Name");
  name->SetDataSet(&ds);
  auto* amount = new TFloatField(&owner);
  amount->SetFieldName("Amount");
  amount->SetDataSet(&ds);
  auto* twice = new TFloatField(&owner);
  twice->SetFieldName("Twice");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(&ds);
  int passes = 0;
  ds.SetOnCalcFields(TDataSetNotifyEvent::Function(
      [&](TDataSet* d) {
        ++passes;
        EXPECT_EQ(d->State(), dsCalcFields);
        if (!d->FieldByName("Amount")->IsNull())
          d->FieldByName("Twice")->SetAsFloat(d->FieldByName("Amount")->AsFloat() * 2);
      },
      &passes));
  FillFive();
  EXPECT_FALSE(ds.DefaultFields());
  EXPECT_GT(passes, 0);
  EXPECT_DOUBLE_EQ(twice->AsFloat(), 3.0);
  ds.Next();
  EXPECT_DOUBLE_EQ(twice->AsFloat(), 6.0);
  ds.Edit();
  amount->SetAsFloat(10);
  EXPECT_DOUBLE_EQ(twice->AsFloat(), 20.0);  // recomputed when a data field changes
  ds.Post();
  EXPECT_DOUBLE_EQ(twice->AsFloat(), 20.0);
  EXPECT_FALSE(twice->CanModify());
  ds.Close();
}

TEST_F(DataSetTest, OnFilterRecordHidesRejectedRecords) {
  FillFive();
  ds.SetOnFilterRecord(TFilterRecordEvent::Function(
      [](TDataSet* d, bool& accept) {
        EXPECT_EQ(d->State(), dsFilter);
        accept = d->FieldByName("Id")->AsInteger() % 2 == 1;
      },
      &ds));
  EXPECT_EQ(Names(), "Anna,Bernd,Carla,Dieter,Eva");
  ds.SetFiltered(true);
  EXPECT_EQ(Names(), "Anna,Carla,Eva");
  ds.Last();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Eva");
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Carla");
  ds.SetFiltered(false);
  EXPECT_EQ(Names(), "Anna,Bernd,Carla,Dieter,Eva");
}

TEST_F(DataSetTest, LocatePartialAndCaseInsensitiveWithUmlauts) {
  Fill({{1, "Maier"}, {2, "Mueller"}, {3, "Müller"}, {4, "Möller"}, {5, "ÜBEL"}});
  ds.Next();  // on Mueller
  struct Case {
    const char* key;
    TLocateOptions options;
    bool found;
    const char* name;  // where the cursor is afterwards
  };
  const Case cases[] = {
      {"Müller", {}, true, "Müller"},
      {"müller", {}, false, "Müller"},
      {"MÜLLER", {loCaseInsensitive}, true, "Müller"},
      {"Mö", {loPartialKey}, true, "Möller"},
      {"mö", {loPartialKey}, false, "Möller"},
      {"mö", TLocateOptions{loCaseInsensitive, loPartialKey}, true, "Möller"},
      {"übel", {loCaseInsensitive}, true, "ÜBEL"},
      {"M", {}, false, "ÜBEL"},
      {"Maier", {loPartialKey}, true, "Maier"},
      {"Maierhofer", {loPartialKey}, false, "Maier"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ds.Locate("Name", c.key, c.options), c.found) << c.key;
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), c.name) << c.key;
  }
  EXPECT_TRUE(ds.Locate("Name;Id", VarArrayOf({"Möller", 4}), {}));
  EXPECT_FALSE(ds.Locate("Name;Id", VarArrayOf({"Möller", 3}), {}));
  EXPECT_TRUE(ds.Locate("Id", 5, {}));
  EXPECT_FALSE(ds.Locate("Id", "keine Zahl", {}));
  EXPECT_EQ(ErrorText([&] { ds.Locate("Nichts", 1, {}); }), "Das Feld 'Nichts' wurde nicht gefunden");
  EXPECT_EQ(ErrorText([&] { ds.Locate("", 1, {}); }), "Das Feld '' wurde nicht gefunden");
}

TEST_F(DataSetTest, LookupAnswersValuesWithoutMoving) {
  FillFive();
  ds.Next();
  Variant both = ds.Lookup("Id", 3, "Name;Amount");
  ASSERT_TRUE(VarIsArray(both));
  EXPECT_EQ(both.GetElement(0).AsString(), "Carla");
  EXPECT_DOUBLE_EQ(both.GetElement(1).AsDouble(), 4.5);
  Variant partly = ds.Lookup("Id", 4, "Name;Nichts");
  EXPECT_EQ(partly.GetElement(0).AsString(), "Dieter");
  EXPECT_TRUE(VarIsNull(partly.GetElement(1)));
  EXPECT_EQ(ds.Lookup("Id", 5, "Name").AsString(), "Eva");
  EXPECT_TRUE(VarIsNull(ds.Lookup("Id", 42, "Name")));
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Bernd");
}

TEST_F(DataSetTest, LookupFieldTakesItsValueFromAnotherDataSet) {
  TVectorDataSet cities;
  cities.AddDef("Code", ftInteger);
  cities.AddDef("City", ftString, 30);
  cities.Open();
  cities.AppendRecord({1, "Bremen"});
  cities.AppendRecord({2, "Köln"});

  TComponent owner(nullptr);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName("Id");
  id->SetDataSet(&ds);
  auto* city = new TStringField(&owner);
  city->SetFieldName("CityName");
  city->SetSize(30);
  city->SetFieldKind(fkLookup);
  city->SetLookupDataSet(&cities);
  city->SetKeyFields("Id");
  city->SetLookupKeyFields("Code");
  city->SetLookupResultField("City");
  city->SetDataSet(&ds);
  ds.defs.resize(1);
  ds.Open();
  ds.AppendRecord({2});
  ds.AppendRecord({3});
  ds.First();
  EXPECT_EQ(city->AsString(), "Köln");
  ds.Next();
  EXPECT_TRUE(city->IsNull());
  ds.Close();
}

TEST_F(DataSetTest, FieldValuesAndSetFields) {
  FillFive();
  Variant v = ds.FieldValues("Id;Name");
  EXPECT_EQ(v.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(v.GetElement(1).AsString(), "Anna");
  ds.Edit();
  ds.SetFieldValues("Name;Amount", VarArrayOf({"Anne", 7.25}));
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Anne");
  EXPECT_DOUBLE_EQ(ds.FieldByName("Amount")->AsFloat(), 7.25);
  EXPECT_EQ(ds.FieldCount(), 3);
  EXPECT_TRUE(ds.DefaultFields());
  EXPECT_EQ(ds.FieldByName("Name")->FieldNo(), 2);
  EXPECT_EQ(ds.FieldByName("name"), ds.FindField("NAME"));
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 0);  // default fields go with the cursor
}

TEST_F(DataSetTest, ActiveSetWhileLoadingOpensWhenLoaded) {
  int opened = 0;
  ds.SetAfterOpen(TDataSetNotifyEvent::Function([&opened](TDataSet*) { ++opened; }, &opened));
  ds.BeginLoading();
  ds.SetActive(true);
  EXPECT_FALSE(ds.Active());
  ds.EndLoading();
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(opened, 1);
}

TEST_F(DataSetTest, AFailedOpenLeavesTheDataSetClosed) {
  ds.AddDef("Broken", ftCursor);  // no field class for the type
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.State(), dsInactive);
  ds.defs.pop_back();
  ds.Open();
  EXPECT_TRUE(ds.Active());
}

TEST_F(DataSetTest, FreeingAFieldClosesItsDataSet) {
  TComponent owner(nullptr);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName("Id");
  id->SetDataSet(&ds);
  ds.defs.resize(1);
  ds.Open();
  EXPECT_EQ(ErrorText([&] { (new TIntegerField(&owner))->SetDataSet(&ds); }), DBConsts::SDataSetOpen);
  delete id;
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 0);
}

}  // namespace
