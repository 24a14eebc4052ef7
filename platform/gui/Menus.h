// Menus: menu items in a tree ("&" captions, "-" separators, shortcuts, check
// and radio groups, images), main menus shown as a form's menu bar (mouse, "&"
// accelerators with Alt, Alt alone and F10 for keyboard access, drop-downs
// with keys) whose shortcuts the form's key handling dispatches, and popup
// menus shown on a context click. Showing a menu goes through a menu service:
// the real one tracks the platform's own menu windows in the classic look
// modally; tests install a scripted one that picks an item from a queue
// without blocking.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

class TCustomImageList;
class TCustomForm;
class TMenu;
class TMainMenu;

DECLARE_EXCEPTION(EMenuError, Exception)

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // Changing what an item shows (caption, visibility, enabled and checked
  // state) while its menu bar is shown lays the bar out again.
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
  void SetEnabled(bool v);
  bool Visible() const { return fVisible; }
  void SetVisible(bool v);
  bool Default() const { return fDefault; }
  void SetDefault(bool v) { fDefault = v; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int v) { fImageIndex = v; }
  // A picture of the item's own, shown where the menu's images give it none;
  // made on first read, drawn as its transparency says, greyed while disabled.
  TBitmap* Bitmap();
  bool HasBitmap() const { return fBitmap && !fBitmap->Empty(); }
  // A bitmap is copied; nullptr frees the item's.
  void SetBitmap(const TBitmap* v);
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

  // Fires OnClick (with the item as sender) when enabled; an item with
  // sub-items is clicked just before its drop-down opens.
  virtual void Click();

  const TNotifyEvent& OnClick() const { return fOnClick; }
  void SetOnClick(TNotifyEvent Value) { fOnClick = std::move(Value); }

 private:
  TNotifyEvent fOnClick;
  friend class TMenu;
  void Changed();
  String fCaption;
  TShortCut fShortCut = scNone;
  bool fChecked = false;
  bool fRadioItem = false;
  Byte fGroupIndex = 0;
  bool fEnabled = true;
  bool fVisible = true;
  bool fDefault = false;
  int fImageIndex = -1;
  std::unique_ptr<TBitmap> fBitmap;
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
  friend class TMenuItem;
  // An item of the menu changed what it shows.
  virtual void MenuChanged(TMenuItem*) {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* fItems;
  TCustomImageList* fImages = nullptr;
};

class TMenuBarControl;

// A form's menu bar: the form whose Menu it is shows its visible top-level
// items as a bar above the client area; the form's key handling offers
// shortcuts to it and to the main menus the form owns.
class TMainMenu : public TMenu {
  DECLARE_CLASS(TMainMenu, TMenu)
 public:
  using TMenu::TMenu;
  ~TMainMenu() override;
  // The form showing the menu, or nullptr.
  TCustomForm* WindowForm() const { return fForm; }
  // Opens the menu as the user does: with DropDown the drop-down of the
  // visible top-level item Index opens, otherwise the bar takes the keyboard
  // with that item selected (Alt, F10). Returns once the menu is closed;
  // the chosen item has been clicked then. False when the form shows no bar.
  bool Track(int Index, bool DropDown);
  // The bar's rectangle of a visible top-level item in the form's client coordinates (empty when not shown).
  TRect ItemRect(TMenuItem* Item) const;

 protected:
  void MenuChanged(TMenuItem* Item) override;

 private:
  friend class TCustomForm;
  friend class TMenuBarControl;
  friend class TMenuTrackingService;
  TCustomForm* fForm = nullptr;
  TMenuBarControl* fBar = nullptr;
};

// The bar a form shows for its main menu (made by the form; painted in the
// classic look, the items' "&" accelerators underlined).
class TMenuBarControl : public TCustomControl {
  DECLARE_CLASS(TMenuBarControl, TCustomControl)
 public:
  explicit TMenuBarControl(TMainMenu* Menu);
  ~TMenuBarControl() override;
  TMainMenu* Menu() const { return fMenu; }
  // The height the bar takes from the top of the form.
  int BarHeight();
  // The visible top-level items and their rectangles (client coordinates of the bar).
  int ItemCount();
  TMenuItem* BarItem(int Index);
  TRect BarItemRect(int Index);
  int ItemAtPos(TPoint P);
  // The item shown selected (-1 none) and whether its drop-down is open.
  int HotIndex() const { return fHot; }
  bool DroppedDown() const { return fDropped; }
  void SetHot(int Index, bool Dropped);
  // The bar opens a drop-down because its item was clicked.
  bool OpeningByMouse() const { return fOpeningByMouse; }
  void MenuChanged();
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TMainMenu;
  void Layout();
  TMainMenu* fMenu;
  std::vector<TMenuItem*> fItems;
  std::vector<TRect> fRects;
  bool fLayoutValid = false;
  int fHot = -1;
  bool fDropped = false;
  bool fOpeningByMouse = false;
};

// Where a popup menu stands against the point it is shown at: its left edge,
// its right edge or its centre there.
enum TPopupAlignment { paLeft, paRight, paCenter };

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
  TPopupAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TPopupAlignment v) { fAlignment = v; }
  TPoint PopupPoint() const { return fPopupPoint; }

  const TNotifyEvent& OnPopup() const { return fOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { fOnPopup = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TNotifyEvent fOnPopup;
  TComponent* fPopupComponent = nullptr;
  bool fAutoPopup = true;
  TPopupAlignment fAlignment = paLeft;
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
  // Runs the form's menu bar modally from its top-level item Index (its
  // drop-down open when DropDown); answers the chosen item or nullptr.
  virtual TMenuItem* TrackBar(TMainMenu* Menu, int Index, bool DropDown) = 0;
};

TMenuService& MenuService();
// nullptr restores the platform's own service; the caller keeps ownership.
void SetMenuService(TMenuService* Service);

// The platform's own menu windows, tracked modally: keys (arrows, Enter,
// Escape, "&" letters, Alt and F10 close) and the mouse (clicks, moves over
// items and over the bar) until an item is chosen or the menu is cancelled.
class TMenuTrackingService : public TMenuService {
 public:
  TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) override;
  TMenuItem* TrackBar(TMainMenu* Menu, int Index, bool DropDown) override;
};

// A service for tests: every popup is recorded, and the next queued choice is
// taken (an item, or a path of captions without "&" such as "Datei|Öffnen").
// A choice that is disabled, invisible or absent closes the menu with nothing chosen.
//
// A menu bar asks the same queue: a path there starts at the bar ("Datei|Ende"),
// and the record holds the main menu and the top-level item it opened at.
class TScriptedMenuService : public TMenuService {
 public:
  struct TPopupRecord {
    TPopupMenu* Menu;  // nullptr for a menu bar
    TPoint Pos;
    std::vector<String> Captions;  // the visible items shown, "&" kept
    TMainMenu* MainMenu = nullptr;
    TMenuItem* Item = nullptr;  // the bar's item it opened at
    bool DropDown = false;
  };
  void Choose(TMenuItem* Item) { fChoices.push_back({Item, String()}); }
  void Choose(const String& Path) { fChoices.push_back({nullptr, Path}); }
  void Close() { fChoices.push_back({nullptr, String()}); }
  const std::vector<TPopupRecord>& Popups() const { return fPopups; }
  TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) override;
  TMenuItem* TrackBar(TMainMenu* Menu, int Index, bool DropDown) override;

 private:
  TMenuItem* TakeChoice(TMenuItem* Root);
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
