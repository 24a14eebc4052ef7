// Stored layouts of the column-owning tree list: the round trip through the
// registry/ini wrapper, two grids whose section names share a prefix, the
// automatic header row count, and values out of range in a damaged file.
#include <gtest/gtest.h>

#include <filesystem>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/IniFiles.h"

namespace {

class Storage : public ::testing::Test {
 protected:
  Storage() {
    file = (std::filesystem::temp_directory_path() /
            ("qztree_layout_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
               .string();
    std::filesystem::remove(file);
    ini = std::make_unique<TMemIniFile>(file);
    wrapper.SetRegIniObject(ini.get());
  }
  ~Storage() override { std::filesystem::remove(file); }

  // Three columns in two bands with B's order B, A.
  std::unique_ptr<TCustomqzTreeListControl> Grid(const String& name) {
    auto g = std::make_unique<TCustomqzTreeListControl>(nullptr);
    g->SetName(name);
    g->Bands()->Add();
    g->Bands()->GetItem(0)->SetCaption("first");
    g->Bands()->GetItem(1)->SetCaption("second");
    for (const char* n : {"Name", "Size", "Date"}) {
      TqzTreeListColumn* c = g->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetName(n);
    }
    return g;
  }

  String file;
  std::unique_ptr<TMemIniFile> ini;
  TqzRegIniWrapper wrapper;
};

TEST_F(Storage, RoundTripRestoresBandsColumnsAndSorting) {
  auto saved = Grid("Grid1");
  saved->SetShowGrid(true);
  saved->SetBandRowCount(2);
  saved->SetHeaderPanelRowCount(2);
  saved->Bands()->GetItem(1)->SetIndex(0);  // band order: second, first
  saved->Bands()->GetItem(0)->SetWidth(333);
  TqzTreeListColumn* date = saved->FindColumnByName("Date");
  date->SetIndex(0);
  date->SetWidth(77);
  date->SetRowIndex(1);
  saved->FindColumnByName("Size")->SetVisible(false);
  saved->FindColumnByName("Name")->SetSorted(csDown);
  saved->SaveLayout(&wrapper, "Grid1");

  auto loaded = Grid("Grid1");
  loaded->LoadLayout(&wrapper, "Grid1");
  EXPECT_TRUE(loaded->ShowGrid());
  EXPECT_EQ(loaded->BandRowCount(), 2);
  EXPECT_EQ(loaded->HeaderPanelRowCount(), 2);
  EXPECT_EQ(loaded->Bands()->GetItem(0)->Caption(), "second");
  EXPECT_EQ(loaded->Bands()->GetItem(0)->Width(), 333);
  struct Case {
    const char* name;
    int index, width;
    bool visible;
    TqzTreeListColumnSort sorted;
  } cases[] = {
      {"Date", 0, 77, true, csNone},
      {"Name", 1, 100, true, csDown},
      {"Size", 2, 100, false, csNone},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TqzTreeListColumn* c = loaded->FindColumnByName(k.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetIndex(), k.index);
    EXPECT_EQ(c->Width(), k.width);
    EXPECT_EQ(c->Visible(), k.visible);
    EXPECT_EQ(c->Sorted(), k.sorted);
  }
  EXPECT_EQ(loaded->FindColumnByName("Date")->RowIndex(), 1);
  EXPECT_EQ(loaded->FindColumnByName("Date")->BandIndex(), saved->FindColumnByName("Date")->BandIndex());
  EXPECT_EQ(loaded->GetSortedColumnsCount(), 1);
}

TEST_F(Storage, SavingAGridLeavesTheSectionsOfAGridWithALongerName) {
  auto grid1 = Grid("Grid1");
  auto grid10 = Grid("Grid10");
  grid10->FindColumnByName("Name")->SetWidth(222);
  grid10->SaveLayout(&wrapper, "Grid10");
  grid1->SaveLayout(&wrapper, "Grid1");

  TStringList sections;
  ini->ReadSections(&sections);
  EXPECT_GE(sections.IndexOf("\\Grid10"), 0);
  EXPECT_GE(sections.IndexOf("\\Grid10\\Columns\\Name"), 0);
  auto again = Grid("Grid10");
  again->LoadLayout(&wrapper, "Grid10");
  EXPECT_EQ(again->FindColumnByName("Name")->Width(), 222);

  // Saving again erases the grid's own sections, including ones it no longer writes.
  ini->WriteInteger("\\Grid1\\Columns\\Gone", "Width", 5);
  grid1->SaveLayout(&wrapper, "\\Grid1\\");
  ini->ReadSections(&sections);
  EXPECT_LT(sections.IndexOf("\\Grid1\\Columns\\Gone"), 0);
  EXPECT_GE(sections.IndexOf("\\Grid10\\Columns\\Name"), 0);
}

TEST_F(Storage, AutomaticHeaderRowCount) {
  auto g = Grid("G");
  g->SetOptionsEx(g->OptionsEx() + TqzTreeListOptionsEx{aoAutoHeaderPanelHeight});
  g->SaveLayout(&wrapper, "G");
  EXPECT_EQ(ini->ReadInteger("\\G", "HeaderPanelRowCount", 0), -1);
  g->LoadLayout(&wrapper, "G");
  EXPECT_TRUE(g->HasOptionEx(aoAutoHeaderPanelHeight));
  ini->WriteInteger("\\G", "HeaderPanelRowCount", 3);
  g->LoadLayout(&wrapper, "G");
  EXPECT_FALSE(g->HasOptionEx(aoAutoHeaderPanelHeight));
  EXPECT_EQ(g->HeaderPanelRowCount(), 3);
}

TEST_F(Storage, ValuesOutOfRangeKeepTheCurrentSettings) {
  auto g = Grid("G");
  g->SaveLayout(&wrapper, "G");
  struct Case {
    const char* section;
    const char* name;
    int value;
  } damage[] = {
      {"\\G", "DefaultRowHeight", -40},
      {"\\G", "HeaderPanelRowCount", -7},
      {"\\G", "BandRowCount", 1000},
      {"\\G\\Band\\Band0", "Width", 99999999},
      {"\\G\\Band\\Band1", "ID", 12345},
      {"\\G\\Columns\\Name", "Width", -5},
      {"\\G\\Columns\\Name", "Sorted", 9},
      {"\\G\\Columns\\Name", "BandIndex", 50},
      {"\\G\\Columns\\Name", "RowIndex", 77},
      {"\\G\\Columns\\Size", "Index", -3},
      {"\\G\\Columns\\Size", "SortedOrder", -9},
  };
  for (const auto& d : damage) ini->WriteInteger(d.section, d.name, d.value);
  const int rowHeight = g->DefaultRowHeight();
  g->LoadLayout(&wrapper, "G");
  EXPECT_EQ(g->DefaultRowHeight(), rowHeight);
  EXPECT_EQ(g->HeaderPanelRowCount(), 1);
  EXPECT_EQ(g->BandRowCount(), g->BandMaxRowCount());  // clamped by its own setter
  EXPECT_EQ(g->Bands()->GetItem(0)->Width(), 250);
  TqzTreeListColumn* name = g->FindColumnByName("Name");
  EXPECT_EQ(name->Width(), 100);
  EXPECT_EQ(name->Sorted(), csNone);
  EXPECT_EQ(name->BandIndex(), 0);
  EXPECT_EQ(name->RowIndex(), 0);
  EXPECT_EQ(g->FindColumnByName("Size")->SortedOrder(), -1);
  EXPECT_EQ(g->GetColumnCount(), 3);
}

TEST_F(Storage, IniFileSectionFromTheControlName) {
  {
    auto g = Grid("Grid2");
    g->FindColumnByName("Size")->SetWidth(140);
    g->SaveToIniFile(file);
  }
  TMemIniFile check(file);
  EXPECT_EQ(check.ReadInteger("\\_Grid2\\Columns\\Size", "Width", 0), 140);
  auto g = Grid("Grid2");
  g->LoadFromIniFile(file);
  EXPECT_EQ(g->FindColumnByName("Size")->Width(), 140);
}

// A descendant that stores a value of its own with the layout.
class TGridWithOwnLayout : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  ~TGridWithOwnLayout() override { BeginDestroy(); }
  void SaveControlLayout(TqzRegIniWrapper* Storage, const String& Key) override {
    TCustomqzTreeListControl::SaveControlLayout(Storage, Key);
    Storage->WriteInteger(Key, "Zoom", zoom);
  }
  int zoom = 150;
};

TEST_F(Storage, ADescendantStoresItsOwnValuesWhenDestroyed) {
  auto* g = new TGridWithOwnLayout(nullptr);
  g->SetName("Grid1");
  g->SetOptions(g->Options() + TqzTreeListOptions{aoStoreToIniFile});
  g->SetIniFileName(file);
  g->SetIniSectionName("Main_Grid1");
  delete g;
  TMemIniFile stored(file);
  EXPECT_TRUE(stored.SectionExists("\\Main_Grid1"));
  EXPECT_EQ(stored.ReadInteger("\\Main_Grid1", "Zoom", 0), 150);
}

}  // namespace
