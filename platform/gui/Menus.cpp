// Menu items, menus, popup menus, the shortcut and context-click hooks of the
// control layer, and the Qt and scripted menu services.
#include "platform/gui/Menus.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <map>

#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TMenuItem)
IMPLEMENT_CLASS(TMenu)
IMPLEMENT_CLASS(TMainMenu)
IMPLEMENT_CLASS(TPopupMenu)

namespace {

std::vector<TMenu*>& AllMenus() {
  static std::vector<TMenu*> menus;
  return menus;
}

bool ItemRunsShortCut(TMenuItem* item) {
  for (TMenuItem* i = item; i; i = i->Parent())
    if (!i->Enabled() || !i->Visible()) return false;
  return true;
}

void ShowPopupMenu(TComponent* Menu, TControl* Control, TPoint ScreenPos) {
  auto* popup = dynamic_cast<TPopupMenu*>(Menu);
  if (!popup || !popup->AutoPopup()) return;
  popup->SetPopupComponent(Control);
  popup->Popup(ScreenPos.X, ScreenPos.Y);
}

// The control's popup menus up the parent chain, then the main menus its form owns.
bool DispatchMenuShortCut(TWinControl* Control, TMessage& Message) {
  for (TControl* c = Control; c; c = c->Parent())
    if (auto* m = dynamic_cast<TMenu*>(c->PopupMenu()); m && m->IsShortCut(Message)) return true;
  TCustomForm* form = GetParentForm(Control);
  if (!form) return false;
  const std::vector<TMenu*> menus = AllMenus();
  for (TMenu* m : menus)
    if (m->Owner() == form && dynamic_cast<TMainMenu*>(m) && m->IsShortCut(Message)) return true;
  return false;
}

void InstallMenuHooks() {
  PopupMenuHandler = &ShowPopupMenu;
  MenuShortCutHandler = &DispatchMenuShortCut;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMenuItem
// ---------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  Clear();
  if (fParent) fParent->Remove(this);
}

void TMenuItem::SetCaption(const String& v) { fCaption = v; }

void TMenuItem::SetChecked(bool v) {
  fChecked = v;
  if (v && fRadioItem && fParent)
    for (TMenuItem* s : fParent->fItems)
      if (s != this && s->fRadioItem && s->fGroupIndex == fGroupIndex) s->fChecked = false;
}

void TMenuItem::SetRadioItem(bool v) {
  fRadioItem = v;
  if (v && fChecked) SetChecked(true);
}

void TMenuItem::Add(std::initializer_list<TMenuItem*> Items) {
  for (TMenuItem* i : Items) Add(i);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->fParent) throw EMenuError("Menu inserted twice");
  Index = std::clamp(Index, 0, Count());
  fItems.insert(fItems.begin() + Index, Item);
  Item->fParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  if (it == fItems.end()) return;
  fItems.erase(it);
  Item->fParent = nullptr;
}

void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  TMenuItem* item = fItems[static_cast<size_t>(Index)];
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String wanted = StripHotkey(ACaption);
  for (TMenuItem* i : fItems)
    if (AnsiCompareText(StripHotkey(i->fCaption), wanted) == 0) return i;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->fParent) i = i->fParent;
  return i->fMenu;
}

void TMenuItem::Click() {
  if (!fEnabled) return;
  if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------------------
// TMenu
// ---------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), fItems(new TMenuItem(nullptr)) {
  fItems->fMenu = this;
  AllMenus().push_back(this);
  InstallMenuHooks();
}

TMenu::~TMenu() {
  Destroying();
  auto& all = AllMenus();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  delete fItems;
}

void TMenu::SetImages(TCustomImageList* v) {
  if (fImages == v) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = v;
  if (fImages) fImages->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const {
  if (ShortCut == scNone) return nullptr;
  std::vector<TMenuItem*> stack{fItems};
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    if (i != fItems && i->ShortCut() == ShortCut) return i;
    for (int k = i->Count() - 1; k >= 0; --k) stack.push_back(i->Items(k));
  }
  return nullptr;
}

bool TMenu::IsShortCut(TMessage& Message) {
  const Word key = static_cast<Word>(Message.WParam);
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  const TShortCut sc = ::ShortCut(key, KeyDataToShiftState(Message.LParam));
  TMenuItem* item = FindItemByShortCut(sc);
  if (!item || !ItemRunsShortCut(item)) return false;
  item->Click();
  return true;
}

// ---------------------------------------------------------------------------
// TPopupMenu
// ---------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::SetPopupComponent(TComponent* v) {
  if (fPopupComponent == v) return;
  if (fPopupComponent) fPopupComponent->RemoveFreeNotification(this);
  fPopupComponent = v;
  if (fPopupComponent) fPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPopupComponent) fPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  fPopupPoint = TPoint(X, Y);
  TWeakRef<TPopupMenu> alive(this);
  if (OnPopup) OnPopup(this);
  if (!alive.Alive()) return;
  TMenuItem* chosen = MenuService().Popup(this, fPopupPoint);
  if (!alive.Alive()) return;
  if (chosen && !chosen->IsLine()) chosen->Click();
}

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------

namespace {

class TQtMenuService final : public TMenuService {
 public:
  TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) override {
    QMenu menu;
    std::map<QAction*, TMenuItem*> actions;
    Fill(&menu, Menu->Items(), actions);
    QAction* a = menu.exec(QPoint(ScreenPos.X, ScreenPos.Y));
    auto it = actions.find(a);
    return it == actions.end() ? nullptr : it->second;
  }

 private:
  static void Fill(QMenu* menu, TMenuItem* parent, std::map<QAction*, TMenuItem*>& actions) {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      if (!item->Visible()) continue;
      if (item->IsLine()) {
        menu->addSeparator();
        continue;
      }
      const QString caption = QString::fromStdString(item->Caption());
      if (item->Count() > 0) {
        QMenu* sub = menu->addMenu(caption);
        sub->setEnabled(item->Enabled());
        Fill(sub, item, actions);
        continue;
      }
      QAction* a = menu->addAction(caption);
      a->setEnabled(item->Enabled());
      a->setCheckable(item->Checked());
      a->setChecked(item->Checked());
      if (item->ShortCut() != scNone) a->setShortcut(QKeySequence(QString::fromStdString(ShortCutToText(item->ShortCut()))));
      if (item->Default()) {
        QFont f = a->font();
        f.setBold(true);
        a->setFont(f);
      }
      actions[a] = item;
    }
  }
};

TMenuService* gMenuService = nullptr;

}  // namespace

TMenuService& MenuService() {
  static TQtMenuService qtService;
  return gMenuService ? *gMenuService : qtService;
}

void SetMenuService(TMenuService* Service) { gMenuService = Service; }

TMenuItem* TScriptedMenuService::Popup(TPopupMenu* Menu, TPoint ScreenPos) {
  TPopupRecord rec{Menu, ScreenPos, {}};
  for (int i = 0; i < Menu->Items()->Count(); ++i)
    if (Menu->Items()->Items(i)->Visible()) rec.Captions.push_back(Menu->Items()->Items(i)->Caption());
  fPopups.push_back(rec);
  if (fChoices.empty()) return nullptr;
  TChoice c = fChoices.front();
  fChoices.pop_front();
  TMenuItem* item = c.item;
  if (!item && !c.path.empty()) {
    item = Menu->Items();
    size_t start = 0;
    while (item && start <= c.path.size()) {
      const size_t bar = c.path.find('|', start);
      item = item->Find(c.path.substr(start, bar == String::npos ? String::npos : bar - start));
      if (bar == String::npos) break;
      start = bar + 1;
    }
  }
  if (!item || !ItemRunsShortCut(item)) return nullptr;
  return item;
}

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled, TNotifyEvent AOnClick,
                   const String& AName) {
  auto* item = new TMenuItem(nullptr);
  item->SetName(AName);
  item->SetCaption(ACaption);
  item->SetShortCut(AShortCut);
  item->SetChecked(AChecked);
  item->SetEnabled(AEnabled);
  item->OnClick = std::move(AOnClick);
  return item;
}

TMenuItem* NewLine() {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption("-");
  return item;
}

TMenuItem* NewSubMenu(const String& ACaption, std::initializer_list<TMenuItem*> Items, const String& AName) {
  auto* item = new TMenuItem(nullptr);
  item->SetName(AName);
  item->SetCaption(ACaption);
  item->Add(Items);
  return item;
}

TPopupMenu* NewPopupMenu(TComponent* Owner, const String& AName, std::initializer_list<TMenuItem*> Items) {
  auto* menu = new TPopupMenu(Owner);
  menu->SetName(AName);
  menu->Items()->Add(Items);
  return menu;
}
