// The explorer of stored reports: its entries, notifiers and property sheets,
// and the base of the tree containers with their factory.
#include "printing/engine/qzPSCore.h"

#include <algorithm>

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TCustomqzPSExplorerItem)
IMPLEMENT_CLASS(TqzPSExplorerFolder)
IMPLEMENT_CLASS(TqzPSExplorerItem)
IMPLEMENT_CLASS(TqzPSExplorerChangeNotifierAdapter)
IMPLEMENT_CLASS(TCustomqzPSExplorerContextCommand)
IMPLEMENT_CLASS(TqzPSExplorerContextCommandSeparator)

TCustomqzPSExplorerContextCommand::TCustomqzPSExplorerContextCommand(TCustomqzPSExplorer* AExplorer)
    : fExplorer(AExplorer), fBitmap(std::make_unique<TBitmap>()) {
  fBitmap->LoadFromResourceName("IDB_QZPSPREVIEW_EXPLORERCOMMAND");
}

TCustomqzPSExplorerContextCommand::~TCustomqzPSExplorerContextCommand() = default;

TqzPSExplorerContextCommandSeparator::TqzPSExplorerContextCommandSeparator(TCustomqzPSExplorer* AExplorer)
    : TCustomqzPSExplorerContextCommand(AExplorer) {
  Caption = "-";
  Bitmap()->SetSize(0, 0);
}
IMPLEMENT_CLASS(TCustomqzPSExplorer)
IMPLEMENT_CLASS(TCustomqzPSExplorerItemPropertySheets)
IMPLEMENT_CLASS(TCustomqzPSExplorerTreeContainer)

// --- entries ---------------------------------------------------------------------------------

TCustomqzPSExplorerItem::TCustomqzPSExplorerItem(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent)
    : fExplorer(AExplorer), fParent(AParent), fID(AExplorer ? AExplorer->NextID() : 0) {}

TCustomqzPSExplorerItem::~TCustomqzPSExplorerItem() {
  if (!fExplorer) return;
  if (fExplorer->fActiveFolder == this) fExplorer->fActiveFolder = nullptr;
  if (fExplorer->fLoadedItem == this) fExplorer->fLoadedItem = nullptr;
}

bool TCustomqzPSExplorerItem::HasAsParent(const TqzPSExplorerFolder* Folder) const {
  for (const TqzPSExplorerFolder* p = fParent; p; p = p->Parent())
    if (p == Folder) return true;
  return false;
}

bool TCustomqzPSExplorerItem::IsMoveAllowed(const TqzPSExplorerFolder* ATo) const {
  return fParent && ATo && ATo != this && ATo != fParent && !ATo->HasAsParent(dynamic_cast<const TqzPSExplorerFolder*>(this));
}

bool TCustomqzPSExplorerItem::IsNameAllowed(const String& AName) const {
  if (Trim(AName).empty() || AName.find_first_of("/\\") != String::npos) return false;
  if (!fParent) return true;
  const TCustomqzPSExplorerItem* same = fParent->FindChild(AName, dynamic_cast<const TqzPSExplorerFolder*>(this));
  return !same || same == this;
}

bool TCustomqzPSExplorerItem::Rename(const String& AName) {
  if (!IsRenameAllowed() || !IsNameAllowed(AName)) return false;
  if (AName == fName) return true;
  if (fExplorer) fExplorer->DoRenameItem(this, AName);
  fName = AName;
  if (fExplorer) fExplorer->ItemRenamed(this);
  return true;
}

TBytes TCustomqzPSExplorerItem::GetUniqueIDAsBytes() const {
  TBytes id(4);
  for (int i = 0; i < 4; ++i) id[size_t(i)] = Byte(Cardinal(fID) >> (8 * i));
  return id;
}

String TCustomqzPSExplorerItem::GetCantRenameMessage(const String& AOldName, const String& ANewName) const {
  return "Cannot rename \"" + AOldName + "\": a folder or report named \"" + ANewName +
         "\" exists or the name is not allowed.";
}

int TCustomqzPSExplorerItem::CompareTo(const TCustomqzPSExplorerItem* AItem) const {
  const bool meFolder = dynamic_cast<const TqzPSExplorerFolder*>(this) != nullptr;
  const bool itFolder = dynamic_cast<const TqzPSExplorerFolder*>(AItem) != nullptr;
  if (meFolder != itFolder) return meFolder ? -1 : 1;
  return AnsiCompareText(GetDisplayName(), AItem->GetDisplayName());
}

TqzPSExplorerFolder::TqzPSExplorerFolder(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent)
    : TCustomqzPSExplorerItem(AExplorer, AParent) {
  if (AParent) AParent->fFolders.push_back(this);
}

TqzPSExplorerFolder::~TqzPSExplorerFolder() {
  // Children take themselves out as they go.
  while (!fItems.empty()) delete fItems.back();
  while (!fFolders.empty()) delete fFolders.back();
  if (Parent()) std::erase(Parent()->fFolders, this);
}

TCustomqzPSExplorerItem* TqzPSExplorerFolder::FindChild(const String& AName, bool AFolder) const {
  if (AFolder) {
    for (TqzPSExplorerFolder* f : fFolders)
      if (AnsiCompareText(f->Name(), AName) == 0) return f;
  } else {
    for (TqzPSExplorerItem* i : fItems)
      if (AnsiCompareText(i->Name(), AName) == 0) return i;
  }
  return nullptr;
}

TqzPSExplorerItem::TqzPSExplorerItem(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent)
    : TCustomqzPSExplorerItem(AExplorer, AParent), fDocument(std::make_unique<TqzPSReportDocument>()) {
  if (AParent) AParent->fItems.push_back(this);
}

TqzPSExplorerItem::~TqzPSExplorerItem() {
  if (Parent()) std::erase(Parent()->fItems, this);
}

bool TqzPSExplorerItem::IsCurrentlyLoaded() const { return Explorer() && Explorer()->LoadedItem() == this; }

int TCustomqzPSExplorerItemHelper::GetImageIndex(const TCustomqzPSExplorerItem* Item) {
  if (dynamic_cast<const TqzPSExplorerFolder*>(Item)) return 0;
  auto* report = dynamic_cast<const TqzPSExplorerItem*>(Item);
  if (!report) return -1;
  return report->HasInvalidData() ? 4 : report->IsCurrentlyLoaded() ? 3 : 2;
}

int TCustomqzPSExplorerItemHelper::GetSelectedIndex(const TCustomqzPSExplorerItem* Item) {
  return dynamic_cast<const TqzPSExplorerFolder*>(Item) ? 1 : GetImageIndex(Item);
}

namespace {

// The explorer's pictures, 16 x 16 on the mask colour: 0 a folder, 1 an open
// folder, 2 a report, 3 the loaded report, 4 a report whose data is invalid.
void DrawExplorerImage(TCanvas* C, int Index) {
  C->Brush()->SetColor(TColor(0xFF00FF));
  C->FillRect(TRect(0, 0, 16, 16));
  const TColor outline = TColor(0x404040);
  if (Index <= 1) {
    C->Brush()->SetColor(TColor(0x40C0E0));  // the folder's tab and back
    C->FillRect(TRect(1, 3, 7, 5));
    C->FillRect(TRect(1, 4, 15, 14));
    C->Brush()->SetColor(outline);
    C->FrameRect(TRect(1, 4, 15, 14));
    if (Index == 1) {
      C->Brush()->SetColor(TColor(0x80E8F8));  // the front tilted open
      C->FillRect(TRect(3, 8, 15, 14));
      C->Brush()->SetColor(outline);
      C->FrameRect(TRect(3, 8, 15, 14));
    }
    return;
  }
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(3, 1, 13, 15));
  C->Brush()->SetColor(outline);
  C->FrameRect(TRect(3, 1, 13, 15));
  C->Brush()->SetColor(Index == 3 ? TColor(0xC05000) : TColor(0x808080));  // text lines, blue when loaded
  for (int y : {4, 7, 10}) C->FillRect(TRect(5, y, 11, y + 1));
  if (Index == 4) {
    C->Pen()->SetColor(clRed);
    C->Pen()->SetWidth(2);
    C->MoveTo(5, 5);
    C->LineTo(12, 12);
    C->MoveTo(12, 5);
    C->LineTo(5, 12);
  }
}

}  // namespace

TCustomImageList* PSExplorerImages() {
  static TCustomImageList* images = [] {
    auto* list = new TCustomImageList(nullptr);
    list->SetWidth(16);
    list->SetHeight(16);
    for (int i = 0; i < 5; ++i) {
      TBitmap picture;
      picture.SetSize(16, 16);
      DrawExplorerImage(picture.Canvas(), i);
      list->AddMasked(&picture, TColor(0xFF00FF));
    }
    return list;
  }();
  return images;
}

// --- notifiers and commands ------------------------------------------------------------------------

TqzPSExplorerChangeNotifierAdapter::TqzPSExplorerChangeNotifierAdapter(TCustomqzPSExplorer* AExplorer)
    : fExplorer(AExplorer) {
  if (fExplorer) fExplorer->fNotifiers.push_back(this);
}

TqzPSExplorerChangeNotifierAdapter::~TqzPSExplorerChangeNotifierAdapter() {
  if (fExplorer) std::erase(fExplorer->fNotifiers, this);
}

// --- the explorer -------------------------------------------------------------------------------------

TCustomqzPSExplorer::TCustomqzPSExplorer(TComponent* AOwner) : TComponent(AOwner) {}

TCustomqzPSExplorer::~TCustomqzPSExplorer() {
  if (TCustomqzPSExplorerTreeContainer* container = fContainer) {
    UnbindTreeContainer(container);
    container->fExplorer = nullptr;
  }
  for (TqzPSExplorerChangeNotifierAdapter* n : fNotifiers) n->fExplorer = nullptr;
  fNotifiers.clear();
  fRoot.reset();
}

template <class F>
void TCustomqzPSExplorer::Notify(F&& f) {
  // A notifier may detach itself (or others) while it is told.
  const std::vector<TqzPSExplorerChangeNotifierAdapter*> notifiers = fNotifiers;
  for (TqzPSExplorerChangeNotifierAdapter* n : notifiers)
    if (std::find(fNotifiers.begin(), fNotifiers.end(), n) != fNotifiers.end()) f(n);
}

TqzPSExplorerFolder* TCustomqzPSExplorer::GetRoot() {
  if (!fRoot) {
    fRoot = std::make_unique<TqzPSExplorerFolder>(this, nullptr);
    fRoot->SetName("Root");
  }
  return fRoot.get();
}

TCustomqzPSExplorerItem* TCustomqzPSExplorer::FindItemByUniqueID(const TBytes& AID) {
  std::function<TCustomqzPSExplorerItem*(TqzPSExplorerFolder*)> find = [&](TqzPSExplorerFolder* f) -> TCustomqzPSExplorerItem* {
    if (f->GetUniqueIDAsBytes() == AID) return f;
    for (int i = 0; i < f->ItemCount(); ++i)
      if (f->Items(i)->GetUniqueIDAsBytes() == AID) return f->Items(i);
    for (int i = 0; i < f->FolderCount(); ++i)
      if (TCustomqzPSExplorerItem* hit = find(f->Folders(i))) return hit;
    return nullptr;
  };
  return find(GetRoot());
}

TqzPSExplorerFolder* TCustomqzPSExplorer::FindFolderByUniqueID(const TBytes& AID) {
  return dynamic_cast<TqzPSExplorerFolder*>(FindItemByUniqueID(AID));
}

void TCustomqzPSExplorer::PopulateFolder(TqzPSExplorerFolder* AFolder) {
  if (!AFolder || AFolder->fPopulated) return;
  AFolder->fPopulated = true;
  ++fLoading;
  try {
    DoPopulateFolder(AFolder);
  } catch (...) {
    --fLoading;
    throw;
  }
  --fLoading;
  if (fContainer) {
    for (int i = 0; i < AFolder->FolderCount(); ++i) fContainer->AddItem(AFolder, AFolder->Folders(i));
    for (int i = 0; i < AFolder->ItemCount(); ++i) fContainer->AddItem(AFolder, AFolder->Items(i));
    fContainer->SortFolder(AFolder);
  }
}

TqzPSExplorerFolder* TCustomqzPSExplorer::CreateNewFolder(TqzPSExplorerFolder* AParent) {
  if (!AParent) AParent = GetRoot();
  PopulateFolder(AParent);
  String name = "New Folder";
  // The search for a free name is bounded: a folder holds far fewer entries.
  for (int n = 2; AParent->FindChild(name, true) && n <= 100000; ++n) name = "New Folder (" + IntToStr(n) + ")";
  auto* folder = new TqzPSExplorerFolder(this, AParent);
  folder->SetName(name);
  folder->fPopulated = true;
  Notify([&](auto* n) { n->ItemAdded(folder); });
  return folder;
}

TqzPSExplorerItem* TCustomqzPSExplorer::CreateNewItem(TqzPSExplorerFolder* AParent, TBaseqzReportLink* ALink) {
  if (!ALink) return nullptr;
  if (!AParent) AParent = GetRoot();
  PopulateFolder(AParent);
  const TBytes data = ALink->SaveReportData();
  String name = ALink->GetNewReportName();
  for (int n = 2; AParent->FindChild(name, false) && n <= 100000; ++n)
    name = ALink->GetNewReportName() + " (" + IntToStr(n) + ")";
  auto item = std::make_unique<TqzPSExplorerItem>(this, nullptr);
  item->SetName(name);
  item->ReportDocument()->Assign(ALink->ReportDocument());
  if (item->ReportDocument()->Caption().empty()) item->ReportDocument()->SetCaption(name);
  DoSaveItemData(item.get(), data);
  // Joins the folder once it is stored.
  item->fParent = AParent;
  AParent->fItems.push_back(item.get());
  TqzPSExplorerItem* result = item.release();
  Notify([&](auto* n) { n->ItemAdded(result); });
  return result;
}

void TCustomqzPSExplorer::Delete(TCustomqzPSExplorerItem* AItem) {
  if (!AItem || !AItem->IsDeletionAllowed()) return;
  if (fLoadedItem && (fLoadedItem == AItem || fLoadedItem->HasAsParent(dynamic_cast<TqzPSExplorerFolder*>(AItem))))
    UnloadItemData();
  DoDeleteItem(AItem);
  Notify([&](auto* n) { n->ItemDeleted(AItem); });
  delete AItem;
}

bool TCustomqzPSExplorer::MoveTo(TCustomqzPSExplorerItem* AItem, TqzPSExplorerFolder* AFolder) {
  if (!AItem || !AItem->IsMoveAllowed(AFolder)) return false;
  PopulateFolder(AFolder);
  auto* folder = dynamic_cast<TqzPSExplorerFolder*>(AItem);
  // A name taken in the target refuses the move.
  if (const TCustomqzPSExplorerItem* same = AFolder->FindChild(AItem->Name(), folder != nullptr); same && same != AItem)
    return false;
  DoMoveItem(AItem, AFolder);
  TqzPSExplorerFolder* from = AItem->fParent;
  if (folder) {
    std::erase(from->fFolders, folder);
    AFolder->fFolders.push_back(folder);
  } else {
    auto* report = static_cast<TqzPSExplorerItem*>(AItem);
    std::erase(from->fItems, report);
    AFolder->fItems.push_back(report);
  }
  AItem->fParent = AFolder;
  Notify([&](auto* n) { n->ItemMoved(AItem); });
  return true;
}

void TCustomqzPSExplorer::LoadItemData(TqzPSExplorerItem* AItem, TBaseqzReportLink* ALink) {
  if (!AItem || !ALink) return;
  const TBytes data = DoLoadItemData(AItem);
  try {
    ALink->LoadReportData(data.data(), data.size());
  } catch (const EqzReportLink&) {
    AItem->SetHasInvalidData(true);
    Notify([&](auto* n) { n->ItemRenamed(AItem); });
    throw;
  }
  if (fLoadedItem && fLoadedItem != AItem) UnloadItemData();
  AItem->SetHasInvalidData(false);
  fLoadedItem = AItem;
  fLoadedLink = ALink;
  Notify([&](auto* n) { n->ItemDataLoaded(AItem); });
}

void TCustomqzPSExplorer::UnloadItemData() {
  TqzPSExplorerItem* item = fLoadedItem;
  if (!item) return;
  fLoadedItem = nullptr;
  fLoadedLink = nullptr;
  Notify([&](auto* n) { n->ItemDataUnloaded(item); });
}

void TCustomqzPSExplorer::ItemRenamed(TCustomqzPSExplorerItem* AItem) {
  Notify([&](auto* n) { n->ItemRenamed(AItem); });
}

void TCustomqzPSExplorer::BindTreeContainer(TCustomqzPSExplorerTreeContainer* AContainer) {
  if (fContainer == AContainer) return;
  if (fContainer) UnbindTreeContainer(fContainer);
  fContainer = AContainer;
  if (!AContainer) return;
  AContainer->fExplorer = this;
  AContainer->BeginUpdate();
  AContainer->Clear();
  std::function<void(TqzPSExplorerFolder*)> add = [&](TqzPSExplorerFolder* f) {
    for (int i = 0; i < f->FolderCount(); ++i) {
      AContainer->AddItem(f, f->Folders(i));
      add(f->Folders(i));
    }
    for (int i = 0; i < f->ItemCount(); ++i) AContainer->AddItem(f, f->Items(i));
    AContainer->SortFolder(f);
  };
  AContainer->AddItem(nullptr, GetRoot());
  add(GetRoot());
  AContainer->EndUpdate();
  if (fLoadedItem) AContainer->MakeItemVisible(fLoadedItem);
}

void TCustomqzPSExplorer::UnbindTreeContainer(TCustomqzPSExplorerTreeContainer* AContainer) {
  if (!AContainer || fContainer != AContainer) return;
  fContainer = nullptr;
  AContainer->Clear();
}

void TCustomqzPSExplorer::BuildCommandSet(IqzPSExplorerContextCommandBuilder*) {}

// --- property sheets -------------------------------------------------------------------------------

bool TCustomqzPSExplorerItemPropertySheets::Execute() {
  Initialize();
  const bool ok = ShowModal() == mrOk;
  Done();
  return ok;
}

// --- tree containers --------------------------------------------------------------------------------

// Hands the explorer's changes on to the container's tree.
class TCustomqzPSExplorerTreeContainer::TNotifier : public TqzPSExplorerChangeNotifierAdapter {
 public:
  TNotifier(TCustomqzPSExplorer* AExplorer, TCustomqzPSExplorerTreeContainer* AContainer)
      : TqzPSExplorerChangeNotifierAdapter(AExplorer), fContainer(AContainer) {}
  void ItemAdded(TCustomqzPSExplorerItem* AItem) override {
    fContainer->AddItem(AItem->Parent(), AItem);
    fContainer->SortFolder(AItem->Parent());
  }
  void ItemDeleted(TCustomqzPSExplorerItem* AItem) override { fContainer->DeleteItem(AItem); }
  void ItemMoved(TCustomqzPSExplorerItem* AItem) override {
    fContainer->MoveItem(AItem);
    fContainer->SortFolder(AItem->Parent());
  }
  void ItemRenamed(TCustomqzPSExplorerItem* AItem) override {
    fContainer->RefreshItem(AItem);
    fContainer->SortFolder(AItem->Parent());
  }
  void ItemDataLoaded(TqzPSExplorerItem* AItem) override { fContainer->InvalidateItem(AItem); }
  void ItemDataUnloaded(TqzPSExplorerItem* AItem) override { fContainer->InvalidateItem(AItem); }

 private:
  TCustomqzPSExplorerTreeContainer* fContainer;
};

TCustomqzPSExplorerTreeContainer::~TCustomqzPSExplorerTreeContainer() {
  fNotifier.reset();
  if (fExplorer) fExplorer->UnbindTreeContainer(this);
  delete fTreeControl;
}

TqzPSExplorerFolder* TCustomqzPSExplorerTreeContainer::GetCreationParent() {
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  if (auto* folder = dynamic_cast<TqzPSExplorerFolder*>(selected)) return folder;
  if (selected) return selected->Parent();
  return fExplorer ? fExplorer->GetRoot() : nullptr;
}

bool TCustomqzPSExplorerTreeContainer::IsFolderSelected() const {
  return dynamic_cast<TqzPSExplorerFolder*>(GetSelectedItem()) != nullptr;
}

bool TCustomqzPSExplorerTreeContainer::IsItemSelected() const {
  return dynamic_cast<TqzPSExplorerItem*>(GetSelectedItem()) != nullptr;
}

bool TCustomqzPSExplorerTreeContainer::IsRootSelected() const {
  return fExplorer && GetSelectedItem() == fExplorer->GetRoot();
}

TqzPSExplorerFolder* TCustomqzPSExplorerTreeContainer::GetSelectedFolder() const {
  return dynamic_cast<TqzPSExplorerFolder*>(GetSelectedItem());
}

bool TCustomqzPSExplorerTreeContainer::BeginEdit(bool) {
  return CanRenameSelection();
}

void TCustomqzPSExplorerTreeContainer::ProcessKeyDown(Word& Key, TShiftState Shift) {
  if (!Shift.Empty() || IsEditing()) return;
  switch (Key) {
    case VK_F2:
      if (BeginEdit(false)) Key = 0;
      break;
    case VK_DELETE:
      if (CanDeleteSelection()) {
        DeleteSelection(true);
        Key = 0;
      }
      break;
    case VK_RETURN:
      if (CanLoadSelectedItem()) {
        LoadSelectedItem();
        Key = 0;
      }
      break;
    default: break;
  }
}

bool TCustomqzPSExplorerTreeContainer::CanCreateFolder() { return fExplorer && GetCreationParent(); }

bool TCustomqzPSExplorerTreeContainer::CanCreateItem() {
  TBaseqzReportLink* link = ReportLink();
  return CanCreateFolder() && link && link->CanPrint() && !dynamic_cast<TqzCompositionReportLink*>(link);
}

bool TCustomqzPSExplorerTreeContainer::CanDeleteSelection() const {
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  return selected && !IsEditing() && selected->IsDeletionAllowed();
}

bool TCustomqzPSExplorerTreeContainer::CanLoadSelectedItem() const {
  auto* item = dynamic_cast<TqzPSExplorerItem*>(GetSelectedItem());
  TBaseqzReportLink* link = ReportLink();
  return item && !item->IsCurrentlyLoaded() && link && link->CanLoadData();
}

bool TCustomqzPSExplorerTreeContainer::CanRenameSelection() const {
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  return selected && selected->IsRenameAllowed();
}

bool TCustomqzPSExplorerTreeContainer::CanShowPropertySheets() const {
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  TClass cls = selected ? selected->GetPropertySheetsClass() : nullptr;
  return cls && cls->InheritsFrom(TCustomqzPSExplorerItemPropertySheets::StaticClass());
}

bool TCustomqzPSExplorerTreeContainer::CanUnloadItem() const { return fExplorer && fExplorer->LoadedItem(); }

TqzPSExplorerFolder* TCustomqzPSExplorerTreeContainer::CreateFolder() {
  if (!CanCreateFolder()) return nullptr;
  TqzPSExplorerFolder* folder = fExplorer->CreateNewFolder(GetCreationParent());
  MakeItemVisible(folder);
  BeginEdit(false);
  return folder;
}

TqzPSExplorerItem* TCustomqzPSExplorerTreeContainer::CreateItem() {
  if (!CanCreateItem()) return nullptr;
  TqzPSExplorerItem* item = fExplorer->CreateNewItem(GetCreationParent(), ReportLink());
  MakeItemVisible(item);
  BeginEdit(false);
  return item;
}

bool TCustomqzPSExplorerTreeContainer::DeleteSelection(bool AAsk) {
  if (!CanDeleteSelection()) return false;
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  if (AAsk && !MessageQuestion("Do you want to delete \"" + selected->GetDisplayName() + "\" ?")) return false;
  fExplorer->Delete(selected);
  if (fHost) fHost->UpdateState();
  return true;
}

void TCustomqzPSExplorerTreeContainer::LoadSelectedItem() {
  if (!CanLoadSelectedItem()) return;
  fExplorer->LoadItemData(static_cast<TqzPSExplorerItem*>(GetSelectedItem()), ReportLink());
}

void TCustomqzPSExplorerTreeContainer::UnloadItem() {
  if (CanUnloadItem()) fExplorer->UnloadItemData();
}

void TCustomqzPSExplorerTreeContainer::SetFocus() {
  if (fTreeControl && fTreeControl->CanFocus()) fTreeControl->SetFocus();
}

bool TCustomqzPSExplorerTreeContainer::ShowPropertySheets() {
  if (!CanShowPropertySheets()) return false;
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  std::unique_ptr<TCustomqzPSExplorerItemPropertySheets> sheets(static_cast<TCustomqzPSExplorerItemPropertySheets*>(
      static_cast<TComponentClass>(selected->GetPropertySheetsClass())->Create(nullptr)));
  sheets->CreateEx(selected);
  const bool ok = sheets->Execute();
  if (ok) fExplorer->ItemRenamed(selected);
  return ok;
}

namespace {

TqzCustomClassFactory& ContainerClasses() {
  static TqzCustomClassFactory factory;
  return factory;
}

}  // namespace

void TqzPSExplorerTreeContainerFactory::Register(TClass AContainerClass) { ContainerClasses().Register(AContainerClass); }
void TqzPSExplorerTreeContainerFactory::Unregister(TClass AContainerClass) {
  ContainerClasses().Unregister(AContainerClass);
}
TClass TqzPSExplorerTreeContainerFactory::ActualClass() { return ContainerClasses().First(); }

TCustomqzPSExplorerTreeContainer* TqzPSExplorerTreeContainerFactory::CreateContainer(
    TCustomqzPSExplorer* AExplorer, IqzPSExplorerTreeContainerHost* AHost) {
  TClass cls = ActualClass();
  if (!cls || !cls->InheritsFrom(TCustomqzPSExplorerTreeContainer::StaticClass())) return nullptr;
  std::unique_ptr<TCustomqzPSExplorerTreeContainer> c(static_cast<TCustomqzPSExplorerTreeContainer*>(cls->NewInstance()));
  c->fExplorer = AExplorer;
  c->fHost = AHost;
  if (TClass control = c->GetControlClass(); control && control->InheritsFrom(TWinControl::StaticClass())) {
    c->fTreeControl = static_cast<TWinControl*>(static_cast<TComponentClass>(control)->Create(nullptr));
    if (AHost) c->fTreeControl->SetParent(AHost->GetTreeContainerParent());
  }
  c->InitializeTreeControl();
  c->fNotifier = std::make_unique<TCustomqzPSExplorerTreeContainer::TNotifier>(AExplorer, c.get());
  if (AExplorer) AExplorer->BindTreeContainer(c.get());
  return c.release();
}

// --- the printer's explorer -------------------------------------------------------------------------

void TCustomqzComponentPrinter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fExplorer) fExplorer = nullptr;
}

void TCustomqzComponentPrinter::SetExplorer(TCustomqzPSExplorer* Value) {
  if (fExplorer == Value) return;
  if (fExplorer) RemoveFreeNotification(fExplorer);
  fExplorer = Value;
  if (fExplorer) FreeNotification(fExplorer);
}

bool TCustomqzComponentPrinter::IsExplorerMode() const {
  return fExplorer && fPreviewWindow && fPreviewWindow->GetShowExplorer();
}
