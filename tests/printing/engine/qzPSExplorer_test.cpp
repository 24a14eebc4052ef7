// The explorer of stored reports over a store kept in memory: folders and
// reports made, named, moved, deleted, loaded into a link and unloaded, with
// their notices; a tree container made by the factory, told of the changes
// and answering what the preview asks; explorer, container and printer freed
// in either order.
#include <gtest/gtest.h>

#include <map>

#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"
#include "tests/printing/engine/Fixture.h"

namespace {

// Keeps the reports' bytes by entry; the root holds one folder "Archiv" that is read on first need.
class TMemoryExplorer : public TCustomqzPSExplorer {
  DECLARE_CLASS(TMemoryExplorer, TCustomqzPSExplorer)
 public:
  TMemoryExplorer() : TCustomqzPSExplorer(nullptr) {}
  std::map<const TqzPSExplorerItem*, TBytes> Store;
  int Populated = 0;
  bool LoadingWhilePopulating = false;

 protected:
  void DoPopulateFolder(TqzPSExplorerFolder* AFolder) override {
    ++Populated;
    LoadingWhilePopulating = IsLoading();
    if (AFolder == GetRoot()) (new TqzPSExplorerFolder(this, AFolder))->SetName("Archiv");
  }
  void DoSaveItemData(TqzPSExplorerItem* AItem, const TBytes& AData) override { Store[AItem] = AData; }
  TBytes DoLoadItemData(TqzPSExplorerItem* AItem) override { return Store[AItem]; }
  void DoDeleteItem(TCustomqzPSExplorerItem* AItem) override { Store.erase(dynamic_cast<TqzPSExplorerItem*>(AItem)); }
};

// Writes down what it hears.
class TLogNotifier : public TqzPSExplorerChangeNotifierAdapter {
 public:
  using TqzPSExplorerChangeNotifierAdapter::TqzPSExplorerChangeNotifierAdapter;
  std::vector<String> Lines;
  void ItemAdded(TCustomqzPSExplorerItem* I) override { Lines.push_back("added " + I->Name()); }
  void ItemDeleted(TCustomqzPSExplorerItem* I) override { Lines.push_back("deleted " + I->Name()); }
  void ItemMoved(TCustomqzPSExplorerItem* I) override { Lines.push_back("moved " + I->Name() + " to " + I->Parent()->Name()); }
  void ItemRenamed(TCustomqzPSExplorerItem* I) override { Lines.push_back("renamed " + I->Name()); }
  void ItemDataLoaded(TqzPSExplorerItem* I) override { Lines.push_back("loaded " + I->Name()); }
  void ItemDataUnloaded(TqzPSExplorerItem* I) override { Lines.push_back("unloaded " + I->Name()); }
};

// A container that keeps its entries in a list and lets the test choose the selection.
class TListContainer : public TCustomqzPSExplorerTreeContainer {
  DECLARE_CLASS(TListContainer, TCustomqzPSExplorerTreeContainer)
 public:
  static inline TCustomqzPSExplorerItem* Selected = nullptr;
  std::vector<TCustomqzPSExplorerItem*> Shown;
  bool Initialized = false;
  TClass GetControlClass() const override { return TPanel::StaticClass(); }
  void InitializeTreeControl() override { Initialized = true; }
  void AddItem(TqzPSExplorerFolder*, TCustomqzPSExplorerItem* AItem) override { Shown.push_back(AItem); }
  void Clear() override { Shown.clear(); }
  void DeleteItem(TCustomqzPSExplorerItem* AItem) override {
    TCustomqzPSExplorerTreeContainer::DeleteItem(AItem);
    std::erase(Shown, AItem);
    if (Selected == AItem) Selected = nullptr;
  }
  TCustomqzPSExplorerItem* GetSelectedItem() const override { return Selected; }
};

class THost : public IqzPSExplorerTreeContainerHost {
 public:
  TBaseqzReportLink* Link = nullptr;
  TWinControl* Parent = nullptr;
  int Updates = 0;
  bool GetFlat() const override { return true; }
  TBaseqzReportLink* GetReportLink() const override { return Link; }
  TWinControl* GetTreeContainerParent() const override { return Parent; }
  void UpdateState() override { ++Updates; }
};

}  // namespace

IMPLEMENT_CLASS(TMemoryExplorer)
IMPLEMENT_CLASS(TListContainer)

TEST(Explorer, FoldersAndReportsAreMadeNamedMovedAndDeletedWithTheirNotices) {
  TMemoryExplorer explorer;
  TLogNotifier log(&explorer);
  TqzPSExplorerFolder* root = explorer.GetRoot();
  EXPECT_FALSE(root->IsDeletionAllowed() || root->IsRenameAllowed());
  // The root is read once, with the loading flag up.
  TqzPSExplorerFolder* a = explorer.CreateNewFolder(nullptr);
  TqzPSExplorerFolder* b = explorer.CreateNewFolder(root);
  explorer.PopulateFolder(root);
  EXPECT_EQ(explorer.Populated, 1);
  EXPECT_TRUE(explorer.LoadingWhilePopulating);
  EXPECT_FALSE(explorer.IsLoading());
  ASSERT_EQ(root->FolderCount(), 3);
  EXPECT_EQ(root->Folders(0)->Name(), "Archiv");
  EXPECT_EQ(a->Name(), "New Folder");
  EXPECT_EQ(b->Name(), "New Folder (2)");
  EXPECT_EQ(explorer.FindFolderByUniqueID(b->GetUniqueIDAsBytes()), b);
  EXPECT_EQ(explorer.FindFolderByUniqueID(TBytes{1, 2, 3, 4, 5}), nullptr);

  const struct {
    String name;
    bool allowed;
  } names[] = {{"", false}, {"   ", false}, {"a/b", false}, {"x\\y", false}, {"ARCHIV", false},
               {"New Folder (2)", true}, {"Berichte", true}};
  for (auto& n : names) EXPECT_EQ(b->IsNameAllowed(n.name), n.allowed) << n.name;
  EXPECT_FALSE(b->Rename("archiv"));
  EXPECT_TRUE(b->Rename("Berichte"));

  // Moves: never into itself or below itself, nor where its name is taken.
  EXPECT_FALSE(explorer.MoveTo(a, a));
  EXPECT_TRUE(explorer.MoveTo(b, a));
  EXPECT_FALSE(explorer.MoveTo(a, b));  // b lies below a now
  EXPECT_TRUE(b->HasAsParent(a) && b->HasAsParent(root));
  TqzPSExplorerFolder* c = explorer.CreateNewFolder(root);
  c->Rename("Berichte");
  EXPECT_FALSE(explorer.MoveTo(c, a));
  // Folders sort before reports, then by name without case.
  EXPECT_EQ(b->CompareTo(c), 0);
  TqzPSExplorerItem loose(&explorer, nullptr);
  loose.SetName("AAA");
  EXPECT_LT(c->CompareTo(&loose), 0);
  EXPECT_EQ(TCustomqzPSExplorerItemComparator::Compare(c, nullptr), 0);

  explorer.Delete(a);  // and b with it
  EXPECT_EQ(root->FolderCount(), 2);
  EXPECT_EQ(log.Lines, (std::vector<String>{"added New Folder", "added New Folder (2)", "renamed Berichte",
                                            "moved Berichte to New Folder", "added New Folder (2)",
                                            "renamed Berichte", "deleted New Folder"}));
}

TEST(Explorer, AReportIsStoredLoadedIntoALinkAndUnloaded) {
  TMemoryExplorer explorer;
  TFixtureLink source, shown;
  source.Rows = 120;
  source.SetCaption("Tabellen");
  source.ReportDocument()->SetDescription("Alle Tabellen");
  source.Rebuild();
  TqzPSExplorerItem* item = explorer.CreateNewItem(nullptr, &source);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name(), "Tabellen");
  EXPECT_EQ(item->ReportDocument()->Description(), "Alle Tabellen");
  EXPECT_EQ(item->GetInfoTip(), "Alle Tabellen");
  EXPECT_EQ(explorer.CreateNewItem(nullptr, &source)->Name(), "Tabellen (2)");
  EXPECT_EQ(TCustomqzPSExplorerItemHelper::GetImageIndex(item), 2);

  TLogNotifier log(&explorer);
  explorer.LoadItemData(item, &shown);
  EXPECT_TRUE(item->IsCurrentlyLoaded());
  EXPECT_EQ(TCustomqzPSExplorerItemHelper::GetImageIndex(item), 3);
  EXPECT_TRUE(shown.DataSourceIsStorage());
  EXPECT_EQ(shown.GetPageCount(), source.GetPageCount());
  // Damaged data: the item is marked and the error reaches the caller; the loaded item stays.
  TqzPSExplorerItem* other = explorer.GetRoot()->Items(1);
  explorer.Store[other] = TBytes{'Q', 'Z', 'R', 'P', 9};
  EXPECT_THROW(explorer.LoadItemData(other, &shown), EqzReportLink);
  EXPECT_TRUE(other->HasInvalidData());
  EXPECT_EQ(TCustomqzPSExplorerItemHelper::GetImageIndex(other), 4);
  EXPECT_EQ(explorer.LoadedItem(), item);
  // Deleting the loaded item unloads it first.
  explorer.Delete(item);
  EXPECT_EQ(explorer.LoadedItem(), nullptr);
  EXPECT_EQ(log.Lines, (std::vector<String>{"loaded Tabellen", "renamed Tabellen (2)", "unloaded Tabellen",
                                            "deleted Tabellen"}));
}

TEST(ExplorerTreeContainer, TheFactoryMakesTheNewestClassBoundAndToldOfChanges) {
  TMemoryExplorer explorer;
  THost host;
  EXPECT_EQ(TqzPSExplorerTreeContainerFactory::CreateContainer(&explorer, &host), nullptr);
  TForm form(nullptr);
  host.Parent = &form;
  TqzPSExplorerTreeContainerFactory::Register(TListContainer::StaticClass());
  std::unique_ptr<TCustomqzPSExplorerTreeContainer> made(
      TqzPSExplorerTreeContainerFactory::CreateContainer(&explorer, &host));
  TqzPSExplorerTreeContainerFactory::Unregister(TListContainer::StaticClass());
  auto* c = dynamic_cast<TListContainer*>(made.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Initialized);
  ASSERT_NE(c->TreeControl(), nullptr);
  EXPECT_EQ(c->TreeControl()->Parent(), &form);
  EXPECT_EQ(explorer.TreeContainer(), c);
  // Bound: the root is shown; folders read later and new ones reach the tree.
  ASSERT_EQ(c->Shown.size(), 1u);
  TqzPSExplorerFolder* folder = explorer.CreateNewFolder(nullptr);
  ASSERT_EQ(c->Shown.size(), 3u);  // Archiv read on the way, then the new folder
  EXPECT_EQ(c->Shown.back(), folder);

  // What the preview asks, by what is selected.
  TFixtureLink link;
  link.Rows = 40;
  host.Link = &link;
  TListContainer::Selected = nullptr;
  EXPECT_EQ(c->GetCreationParent(), explorer.GetRoot());
  EXPECT_TRUE(c->CanCreateFolder());
  EXPECT_FALSE(c->CanCreateItem());  // the link has no report yet
  link.Rebuild();
  EXPECT_TRUE(c->CanCreateItem());
  TListContainer::Selected = folder;
  EXPECT_TRUE(c->IsFolderSelected());
  TqzPSExplorerItem* item = c->CreateItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Parent(), folder);
  TListContainer::Selected = item;
  EXPECT_EQ(c->GetCreationParent(), folder);
  EXPECT_TRUE(c->IsItemSelected() && c->CanLoadSelectedItem() && c->CanRenameSelection() && c->CanDeleteSelection());
  EXPECT_FALSE(c->CanShowPropertySheets());
  c->LoadSelectedItem();
  EXPECT_TRUE(item->IsCurrentlyLoaded());
  EXPECT_FALSE(c->CanLoadSelectedItem());
  EXPECT_TRUE(c->CanUnloadItem());
  c->UnloadItem();
  EXPECT_FALSE(c->CanUnloadItem());
  TListContainer::Selected = explorer.GetRoot();
  EXPECT_TRUE(c->IsRootSelected());
  EXPECT_FALSE(c->CanDeleteSelection() || c->CanRenameSelection());

  // Delete asks first; the key does the same.
  TScriptedPresenter presenter;
  SetDialogPresenter(&presenter);
  TListContainer::Selected = item;
  presenter.Answer(IDNO);
  Word key = VK_DELETE;
  c->ProcessKeyDown(key, TShiftState());
  EXPECT_EQ(key, 0);
  EXPECT_EQ(folder->ItemCount(), 1);
  presenter.Answer(IDYES);
  EXPECT_TRUE(c->DeleteSelection(true));
  SetDialogPresenter(nullptr);
  EXPECT_EQ(folder->ItemCount(), 0);
  EXPECT_EQ(TListContainer::Selected, nullptr);
  EXPECT_GE(host.Updates, 1);
}

TEST(ExplorerTreeContainer, ExplorerContainerAndPrinterGoInEitherOrder) {
  THost host;
  TqzPSExplorerTreeContainerFactory::Register(TListContainer::StaticClass());
  {
    auto* explorer = new TMemoryExplorer();
    std::unique_ptr<TCustomqzPSExplorerTreeContainer> c(
        TqzPSExplorerTreeContainerFactory::CreateContainer(explorer, &host));
    TqzComponentPrinter printer;
    printer.SetExplorer(explorer);
    EXPECT_EQ(printer.Explorer(), explorer);
    EXPECT_FALSE(printer.IsExplorerMode());
    delete explorer;
    EXPECT_EQ(printer.Explorer(), nullptr);
    EXPECT_EQ(c->Explorer(), nullptr);
  }
  {
    TMemoryExplorer explorer;
    delete TqzPSExplorerTreeContainerFactory::CreateContainer(&explorer, &host);
    EXPECT_EQ(explorer.TreeContainer(), nullptr);
    explorer.CreateNewFolder(nullptr);  // no container hears of it
  }
  TqzPSExplorerTreeContainerFactory::Unregister(TListContainer::StaticClass());
}
