// Menus: menu items in a tree ("&" captions, "-" separators, shortcuts, check
// and radio groups, images), main menus whose shortcuts the form's key handling
// dispatches, and popup menus shown on a context click. Showing a menu goes
// through a menu service: the real one shows a Qt menu modally; tests install
// a scripted one that picks an item from a queue without blocking.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

class TCustomImageList;
class TMenu;

DECLARE_EXCEPTION(EMenuError, Exception)

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& v);
  // A caption of "-" makes the item a separator.
  bool IsLine() const { return fCaption == "-"; }
  TShortCut ShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut v) { fShortCut = v; }
  bool Checked() const { return fChecked; }
  // Checking a radio item unchecks the other radio items of its group among its siblings.
  void SetChecked(bool v);
  bool RadioItem() const { return fRadioItem; }
  void SetRadioItem(bool v);
  Byte GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(Byte v) { fGroupIndex = v; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool v) { fEnabled = v; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool v) { fVisible = v; }
  bool Default() const { return fDefault; }
  void SetDefault(bool v) { fDefault = v; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int v) { fImageIndex = v; }
  const String& Hint() const { return fHint; }
  void SetHint(const String& v) { fHint = v; }

  // Sub-items
  int Count() const { return static_cast<int>(fItems.size()); }
  TMenuItem* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  TMenuItem* operator[](int Index) const { return Items(Index); }
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  void Add(std::initializer_list<TMenuItem*> Items);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out (the caller owns it then).
  void Remove(TMenuItem* Item);
  // Frees the item at Index.
  void Delete(int Index);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item whose caption without "&" matches (case-insensitively), or nullptr.
  TMenuItem* Find(const String& ACaption) const;
  TMenuItem* Parent() const { return fParent; }
  int MenuIndex() const { return fParent ? fParent->IndexOf(this) : -1; }
  // The menu this item belongs to (through its parents), or nullptr.
  TMenu* GetParentMenu() const;

  // Fires OnClick (with the item as sender) when enabled.
  virtual void Click();

  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  String fCaption;
  TShortCut fShortCut = scNone;
  bool fChecked = false;
  bool fRadioItem = false;
  Byte fGroupIndex = 0;
  bool fEnabled = true;
  bool fVisible = true;
  bool fDefault = false;
  int fImageIndex = -1;
  String fHint;
  std::vector<TMenuItem*> fItems;
  TMenuItem* fParent = nullptr;
  TMenu* fMenu = nullptr;  // set on a menu's root item
};

class TMenu : public TComponent {
  DECLARE_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const { return fItems; }
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* v);
  // Runs the enabled, visible item (with enabled parents) that has the key's shortcut.
  virtual bool IsShortCut(TMessage& Message);
  // The item with the shortcut anywhere in the tree, or nullptr.
  TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* fItems;
  TCustomImageList* fImages = nullptr;
};

// A form's menu bar: the form's key handling offers shortcuts to the main menus the form owns.
class TMainMenu : public TMenu {
  DECLARE_CLASS(TMainMenu, TMenu)
 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  DECLARE_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  // Fires OnPopup, then shows the menu at the screen point until it is closed;
  // the chosen item is clicked after the menu has gone.
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return fPopupComponent; }
  void SetPopupComponent(TComponent* v);
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool v) { fAutoPopup = v; }
  TPoint PopupPoint() const { return fPopupPoint; }

  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* fPopupComponent = nullptr;
  bool fAutoPopup = true;
  TPoint fPopupPoint{-1, -1};
};

// ---------------------------------------------------------------------------
// The menu service
// ---------------------------------------------------------------------------

class TMenuService {
 public:
  virtual ~TMenuService() = default;
  // Shows the menu modally at the screen point; answers the chosen item or nullptr.
  virtual TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) = 0;
};

TMenuService& MenuService();
// nullptr restores the Qt service; the caller keeps ownership.
void SetMenuService(TMenuService* Service);

// A service for tests: every popup is recorded, and the next queued choice is
// taken (an item, or a path of captions without "&" such as "Datei|Öffnen").
// A choice that is disabled, invisible or absent closes the menu with nothing chosen.
class TScriptedMenuService : public TMenuService {
 public:
  struct TPopupRecord {
    TPopupMenu* Menu;
    TPoint Pos;
    std::vector<String> Captions;  // the visible top-level items, "&" kept
  };
  void Choose(TMenuItem* Item) { fChoices.push_back({Item, String()}); }
  void Choose(const String& Path) { fChoices.push_back({nullptr, Path}); }
  void Close() { fChoices.push_back({nullptr, String()}); }
  const std::vector<TPopupRecord>& Popups() const { return fPopups; }
  TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) override;

 private:
  struct TChoice {
    TMenuItem* item;
    String path;
  };
  std::deque<TChoice> fChoices;
  std::vector<TPopupRecord> fPopups;
};

// Builders in the platform's style.
TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled, TNotifyEvent AOnClick,
                   const String& AName = String());
TMenuItem* NewLine();
TMenuItem* NewSubMenu(const String& ACaption, std::initializer_list<TMenuItem*> Items, const String& AName = String());
TPopupMenu* NewPopupMenu(TComponent* Owner, const String& AName, std::initializer_list<TMenuItem*> Items);
