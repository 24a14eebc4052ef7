// Menu items, menus, popup menus, the menu bar of a form's main menu, the
// shortcut, menu-key and context-click hooks of the control layer, the menu
// windows with their modal tracking, and the scripted menu service.
#include "platform/gui/Menus.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TMenuItem)
IMPLEMENT_CLASS(TMenu)
IMPLEMENT_CLASS(TMainMenu)
IMPLEMENT_CLASS(TPopupMenu)
IMPLEMENT_CLASS(TMenuBarControl)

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

void ShowPopupMenu(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos) {
  TPopupMenu* popup = Menu;
  if (!popup || !popup->AutoPopup()) return;
  popup->SetPopupComponent(Control);
  popup->Popup(ScreenPos.X, ScreenPos.Y);
}

// The control's popup menus up the parent chain, then the main menus its form owns.
bool DispatchMenuShortCut(TWinControl* Control, TMessage& Message) {
  for (TControl* c = Control; c; c = c->Parent())
    if (TPopupMenu* m = c->GetPopupMenu(); m && m->IsShortCut(Message)) return true;
  TCustomForm* form = GetParentForm(Control);
  if (!form) return false;
  if (TMainMenu* m = form->Menu(); m && m->IsShortCut(Message)) return true;
  const std::vector<TMenu*> menus = AllMenus();
  for (TMenu* m : menus)
    if (m->Owner() == form && m != form->Menu() && dynamic_cast<TMainMenu*>(m) && m->IsShortCut(Message))
      return true;
  return false;
}

// Alt pressed and released with no key between opens the bar as F10 does.
bool gAltAlone = false;

void NoteMenuKey(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return;
  const bool repeat = (Message.LParam & 0x40000000) != 0;
  if (static_cast<Word>(Message.WParam) == VK_MENU) {
    if (!repeat) gAltAlone = true;
  } else {
    gAltAlone = false;
  }
}

bool DispatchMenuKeys(TWinControl* Control, TMessage& Message) {
  NoteMenuKey(Message);
  return DispatchMenuShortCut(Control, Message);
}

char32_t UpperChar(char32_t c) {
  if (c < 0x10000) return QChar(static_cast<char16_t>(c)).toUpper().unicode();
  return c;
}

// The character after the caption's single "&" (upper case), or 0.
char32_t AccelChar(const String& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const QString rest = QString::fromUtf8(Caption.data() + i + 1, static_cast<qsizetype>(Caption.size() - i - 1));
    const QList<uint> cps = rest.left(2).toUcs4();
    return cps.isEmpty() ? 0 : UpperChar(cps.front());
  }
  return 0;
}

// The character a key message stands for: what it types, else a letter or digit key.
char32_t KeyChar(Word VK, char32_t Typed) {
  if (Typed >= 0x20) return UpperChar(Typed);
  if ((VK >= 'A' && VK <= 'Z') || (VK >= '0' && VK <= '9')) return VK;
  return 0;
}

// The unhandled system keys of a control on a form with a menu bar: Alt alone
// and F10 give the bar the keyboard, Alt with a letter opens that item's drop-down.
bool HandleMenuKey(TWinControl* Control, TMessage& Message) {
  TCustomForm* form = GetParentForm(Control);
  TMainMenu* menu = form ? form->Menu() : nullptr;
  if (!menu || !form->Enabled()) return false;
  const Word vk = static_cast<Word>(Message.WParam);
  switch (Message.Msg) {
    case WM_SYSKEYUP:
      if (vk != VK_MENU || !gAltAlone) return false;
      gAltAlone = false;
      return menu->Track(0, false);
    case WM_SYSKEYDOWN:
      if (vk != VK_F10 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) return false;
      return menu->Track(0, false);
    case WM_SYSCHAR: {
      const char32_t c = UpperChar(static_cast<char32_t>(Message.WParam));
      if (c == ' ') return false;  // the window menu is not ours
      TMenuItem* root = menu->Items();
      int index = 0;
      for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        if (AccelChar(item->Caption()) == c) {
          if (item->Enabled()) menu->Track(index, true);
          return true;
        }
        ++index;
      }
      MessageBeep(0);
      return true;
    }
    default:
      return false;
  }
}

void InstallMenuHooks() {
  PopupMenuHandler = &ShowPopupMenu;
  MenuShortCutHandler = &DispatchMenuKeys;
  MenuKeyHandler = &HandleMenuKey;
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

TBitmap* TMenuItem::Bitmap() {
  if (!fBitmap) fBitmap = std::make_unique<TBitmap>();
  return fBitmap.get();
}

void TMenuItem::SetBitmap(const TBitmap* v) {
  if (v)
    Bitmap()->Assign(v);
  else
    fBitmap.reset();
  Changed();
}

void TMenuItem::Changed() {
  if (TMenu* m = GetParentMenu()) m->MenuChanged(this);
}

void TMenuItem::SetCaption(const String& v) {
  if (fCaption == v) return;
  fCaption = v;
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (fEnabled == v) return;
  fEnabled = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (fVisible == v) return;
  fVisible = v;
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  fChecked = v;
  if (v && fRadioItem && fParent)
    for (TMenuItem* s : fParent->fItems)
      if (s != this && s->fRadioItem && s->fGroupIndex == fGroupIndex) s->fChecked = false;
  Changed();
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
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  if (it == fItems.end()) return;
  fItems.erase(it);
  Item->fParent = nullptr;
  Changed();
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
  if (fOnClick) fOnClick(this);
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
  fItems->fMenu = nullptr;  // the items going now tell nobody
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
  if (fOnPopup) fOnPopup(this);
  if (!alive.Alive()) return;
  TMenuItem* chosen = MenuService().Popup(this, fPopupPoint);
  if (!alive.Alive()) return;
  if (chosen && !chosen->IsLine()) chosen->Click();
}

// ---------------------------------------------------------------------------
// Main menu and its bar
// ---------------------------------------------------------------------------

TMainMenu::~TMainMenu() {
  if (fForm) fForm->SetMenu(nullptr);
}

void TMainMenu::MenuChanged(TMenuItem*) {
  if (fBar) fBar->MenuChanged();
}

bool TMainMenu::Track(int Index, bool DropDown) {
  if (!fBar || !fBar->HandleAllocated() || fBar->ItemCount() == 0) return false;
  Index = std::clamp(Index, 0, fBar->ItemCount() - 1);
  TWeakRef<TMainMenu> alive(this);
  if (HWND cap = GetCapture()) {
    SendMessage(cap, WM_CANCELMODE);
    ReleaseCapture();
  }
  TMenuItem* chosen = MenuService().TrackBar(this, Index, DropDown);
  if (!alive.Alive()) return true;
  if (chosen && !chosen->IsLine()) chosen->Click();
  return true;
}

TRect TMainMenu::ItemRect(TMenuItem* Item) const {
  if (!fBar || !fBar->Visible()) return TRect();
  for (int i = 0; i < fBar->ItemCount(); ++i)
    if (fBar->BarItem(i) == Item) {
      TRect r = fBar->BarItemRect(i);
      OffsetRect(r, fBar->Left(), fBar->Top());
      return r;
    }
  return TRect();
}

namespace {

constexpr int kBarItemPadding = 6;  // on either side of a bar caption
constexpr int kMenuFrame = 3;       // a drop-down's raised frame and its inner gap
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 17;
constexpr int kArrowColumn = 17;

bool Selectable(const TMenuItem* Item) { return Item->Visible() && !Item->IsLine(); }

// A caption in the classic look: enabled in the given colour, disabled engraved
// (a highlight copy one pixel down and right, the shadow over it) unless selected.
void DrawMenuText(TCanvas* Canvas, const String& Text, TRect R, UINT Flags, bool Enabled, bool Selected,
                  TColor TextColor) {
  HDC dc = Canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  if (Enabled) {
    SetTextColor(dc, ColorToRGB(TextColor));
    DrawText(dc, Text, R, Flags);
    return;
  }
  if (!Selected) {
    TRect shifted = R;
    OffsetRect(shifted, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, Text, shifted, Flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(clGrayText));
  }
  DrawText(dc, Text, R, Flags);
}

}  // namespace

TMenuBarControl::TMenuBarControl(TMainMenu* Menu) : TCustomControl(nullptr), fMenu(Menu) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque} - TControlStyle{csCaptureMouse});
  SetTabStop(false);
  SetParentColor(false);
  SetColor(clMenu);
  SetParentFont(false);
  if (Screen) Font()->Assign(Screen->MenuFont());
}

TMenuBarControl::~TMenuBarControl() {
  Destroying();
  if (fMenu && fMenu->fBar == this) fMenu->fBar = nullptr;
}

void TMenuBarControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WinClassName = "MenuBar";
}

void TMenuBarControl::WndProc(TMessage& Message) {
  // Clicking the bar leaves the keyboard focus where it is.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::WndProc(Message);
}

int TMenuBarControl::BarHeight() { return GetSystemMetrics(SM_CYMENU); }

void TMenuBarControl::Layout() {
  if (fLayoutValid) return;
  fLayoutValid = true;
  fItems.clear();
  fRects.clear();
  if (!fMenu) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const int h = BarHeight();
  int x = 0;
  for (int i = 0; i < fMenu->Items()->Count(); ++i) {
    TMenuItem* item = fMenu->Items()->Items(i);
    if (!item->Visible()) continue;
    const int w = c->TextWidth(StripHotkey(item->Caption())) + 2 * kBarItemPadding;
    fItems.push_back(item);
    fRects.push_back(TRect(x, 0, x + w, h - 1));
    x += w;
  }
}

void TMenuBarControl::MenuChanged() {
  fLayoutValid = false;
  // Without a selected item nothing reads the layout now: measuring waits for
  // the next paint or hit test (and so needs no DC of a window not shown yet).
  if (fHot >= 0) fHot = std::min(fHot, ItemCount() - 1);
  Invalidate();
}

int TMenuBarControl::ItemCount() {
  Layout();
  return static_cast<int>(fItems.size());
}

TMenuItem* TMenuBarControl::BarItem(int Index) {
  Layout();
  return Index >= 0 && Index < static_cast<int>(fItems.size()) ? fItems[static_cast<size_t>(Index)] : nullptr;
}

TRect TMenuBarControl::BarItemRect(int Index) {
  Layout();
  return Index >= 0 && Index < static_cast<int>(fRects.size()) ? fRects[static_cast<size_t>(Index)] : TRect();
}

int TMenuBarControl::ItemAtPos(TPoint P) {
  Layout();
  for (size_t i = 0; i < fRects.size(); ++i)
    if (fRects[i].Contains(P)) return static_cast<int>(i);
  return -1;
}

void TMenuBarControl::SetHot(int Index, bool Dropped) {
  if (fHot == Index && fDropped == Dropped) return;
  fHot = Index;
  fDropped = Dropped && Index >= 0;
  Invalidate();
  if (HandleAllocated()) UpdateWindow(Handle());
}

void TMenuBarControl::Paint() {
  Layout();
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(clMenu);
  c->FillRect(ClientRect());
  for (size_t i = 0; i < fItems.size(); ++i) {
    TMenuItem* item = fItems[i];
    TRect r = fRects[i];
    const bool hot = static_cast<int>(i) == fHot;
    if (hot) {
      TRect edge = r;
      DrawEdge(c->Handle(), edge, fDropped ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    TRect text = r;
    if (hot && fDropped) OffsetRect(text, 1, 1);
    DrawMenuText(c, item->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER, item->Enabled(), false,
                 clMenuText);
  }
}

void TMenuBarControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !fMenu) return;
  const int index = ItemAtPos(TPoint(X, Y));
  if (index < 0) return;
  if (!BarItem(index)->Enabled()) return;
  fOpeningByMouse = true;
  try {
    fMenu->Track(index, true);
  } catch (...) {
    fOpeningByMouse = false;
    throw;
  }
  fOpeningByMouse = false;
}

// ---------------------------------------------------------------------------
// Menu windows and their tracking
// ---------------------------------------------------------------------------

namespace {

// One open drop-down: the visible sub-items of an item in a top-level window
// that never activates and never takes the focus.
class TMenuWindow final : public TCustomControl {
 public:
  TMenuWindow(TMenuItem* ParentItem, TCustomImageList* Images)
      : TCustomControl(nullptr), fParentItem(ParentItem), fImages(Images) {
    SetVisible(false);
    SetTabStop(false);
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque} - TControlStyle{csCaptureMouse});
    SetParentFont(false);
    if (Screen) Font()->Assign(Screen->MenuFont());
    for (int i = 0; i < ParentItem->Count(); ++i)
      if (ParentItem->Items(i)->Visible()) fItems.push_back(ParentItem->Items(i));
    Measure();
  }

  TMenuItem* ParentItem() const { return fParentItem; }
  const std::vector<TMenuItem*>& MenuItems() const { return fItems; }
  TSize Extent() const { return fExtent; }
  int Hot() const { return fHot; }
  TMenuItem* HotItem() const { return fHot >= 0 ? fItems[static_cast<size_t>(fHot)] : nullptr; }
  void SetHot(int Index) {
    if (fHot == Index) return;
    fHot = Index;
    Invalidate();
  }
  TRect ItemRect(int Index) const { return fRects.at(static_cast<size_t>(Index)); }
  int ItemAt(TPoint P) const {
    for (size_t i = 0; i < fRects.size(); ++i)
      if (fRects[i].Contains(P) && !fItems[i]->IsLine()) return static_cast<int>(i);
    return -1;
  }
  // The next item the arrow keys stop at (separators are skipped), wrapping.
  int NextSelectable(int From, int Step) const {
    const int n = static_cast<int>(fItems.size());
    for (int k = 1; k <= n; ++k) {
      const int i = ((From + Step * k) % n + n) % n;
      if (Selectable(fItems[static_cast<size_t>(i)])) return i;
    }
    return -1;
  }
  void ShowAt(int X, int Y) {
    SetBounds(X, Y, fExtent.cx, fExtent.cy);
    HandleNeeded();
    SetWindowPos(Handle(), nullptr, X, Y, fExtent.cx, fExtent.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    SetVisible(true);
  }

  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_MOUSEACTIVATE) {
      Message.Result = MA_NOACTIVATE;
      return;
    }
    TCustomControl::WndProc(Message);
  }

 protected:
  bool IsTopLevelHost() const override { return true; }
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WindowClassStyle = CS_SAVEBITS;
    Params.WinClassName = "#32768";
  }

  void Paint() override {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    TRect all = ClientRect();
    c->Brush()->SetColor(clMenu);
    c->FillRect(all);
    DrawEdge(c->Handle(), all, EDGE_RAISED, BF_RECT);
    for (size_t i = 0; i < fItems.size(); ++i) PaintItem(c, static_cast<int>(i));
  }

 private:
  // Wide enough for the menu's images and the items' own pictures.
  int CheckColumn() const {
    int column = fImages ? std::max(kCheckColumn, fImages->Width() + 4) : kCheckColumn;
    for (TMenuItem* item : fItems)
      if (item->HasBitmap()) column = std::max(column, item->Bitmap()->Width() + 4);
    return column;
  }
  bool HasImage(TMenuItem* item) const {
    return fImages && item->ImageIndex() >= 0 && item->ImageIndex() < fImages->Count();
  }
  // An item's own picture goes through a one-image list, which gives it the
  // list's transparency and disabled look.
  void DrawItemBitmap(TCanvas* c, TMenuItem* item, int x, int y) {
    TBitmap* bitmap = item->Bitmap();
    TCustomImageList single(nullptr, bitmap->Width(), bitmap->Height());
    if (bitmap->Transparent())
      single.AddMasked(bitmap, clDefault);
    else
      single.Add(bitmap, nullptr);
    single.Draw(c, x, y, 0, item->Enabled());
  }

  void Measure() {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    const int itemHeight = std::max(GetSystemMetrics(SM_CYMENU) - 2, c->TextHeight("Qg") + 4);
    int rowHeight = fImages ? std::max(itemHeight, fImages->Height() + 2) : itemHeight;
    for (TMenuItem* item : fItems)
      if (item->HasBitmap()) rowHeight = std::max(rowHeight, item->Bitmap()->Height() + 2);
    int textWidth = 0, shortCutWidth = 0;
    for (TMenuItem* item : fItems) {
      if (item->IsLine()) continue;
      c->Font()->SetStyle(item->Default() ? TFontStyles{fsBold} : TFontStyles{});
      textWidth = std::max(textWidth, c->TextWidth(StripHotkey(item->Caption())));
      c->Font()->SetStyle(TFontStyles{});
      if (item->ShortCut() != scNone) shortCutWidth = std::max(shortCutWidth, c->TextWidth(ShortCutToText(item->ShortCut())));
    }
    const int width = CheckColumn() + textWidth + (shortCutWidth ? 16 + shortCutWidth : 0) + kArrowColumn;
    int y = kMenuFrame;
    for (TMenuItem* item : fItems) {
      const int h = item->IsLine() ? kSeparatorHeight : rowHeight;
      fRects.push_back(TRect(kMenuFrame, y, kMenuFrame + width, y + h));
      y += h;
    }
    fExtent = TSize(width + 2 * kMenuFrame, y + kMenuFrame);
  }

  void PaintItem(TCanvas* c, int Index) {
    TMenuItem* item = fItems[static_cast<size_t>(Index)];
    TRect r = fRects[static_cast<size_t>(Index)];
    HDC dc = c->Handle();
    if (item->IsLine()) {
      TRect line(r.Left + 1, r.Top + r.Height() / 2 - 1, r.Right - 1, r.Top + r.Height() / 2 + 1);
      DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
      return;
    }
    const bool hot = Index == fHot;
    c->Brush()->SetColor(hot ? clHighlight : clMenu);
    c->FillRect(r);
    const TColor textColor = hot ? clHighlightText : clMenuText;
    const int check = CheckColumn();
    const int midY = r.Top + r.Height() / 2;
    if (item->Checked()) {
      c->Pen()->SetColor(item->Enabled() ? textColor : clGrayText);
      c->Brush()->SetColor(item->Enabled() ? textColor : clGrayText);
      const int cx = r.Left + check / 2;
      if (item->RadioItem()) {
        c->Ellipse(cx - 3, midY - 3, cx + 3, midY + 3);
      } else {
        for (int k = 0; k < 3; ++k) {
          c->MoveTo(cx - 3, midY - 1 + k);
          c->LineTo(cx - 1, midY + 1 + k);
          c->LineTo(cx + 4, midY - 4 + k);
        }
      }
    } else if (HasImage(item)) {
      fImages->Draw(c, r.Left + (check - fImages->Width()) / 2, midY - fImages->Height() / 2, item->ImageIndex(),
                    item->Enabled());
    } else if (item->HasBitmap()) {
      DrawItemBitmap(c, item, r.Left + (check - item->Bitmap()->Width()) / 2, midY - item->Bitmap()->Height() / 2);
    }
    c->Font()->SetStyle(item->Default() ? TFontStyles{fsBold} : TFontStyles{});
    TRect text(r.Left + check, r.Top, r.Right - kArrowColumn, r.Bottom);
    DrawMenuText(c, item->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, item->Enabled(), hot, textColor);
    c->Font()->SetStyle(TFontStyles{});
    if (item->ShortCut() != scNone)
      DrawMenuText(c, ShortCutToText(item->ShortCut()), text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
                   item->Enabled(), hot, textColor);
    if (item->Count() > 0) {
      const TColor arrow = item->Enabled() ? textColor : clGrayText;
      c->Pen()->SetColor(arrow);
      c->Brush()->SetColor(arrow);
      const int ax = r.Right - kArrowColumn / 2 - 2;
      c->Polygon({TPoint(ax, midY - 4), TPoint(ax + 4, midY), TPoint(ax, midY + 4)});
    }
  }

  TMenuItem* fParentItem;
  TCustomImageList* fImages;
  std::vector<TMenuItem*> fItems;
  std::vector<TRect> fRects;
  TSize fExtent;
  int fHot = -1;
};

TRect WindowRectOf(TWinControl* Control) {
  TRect r;
  GetWindowRect(Control->Handle(), r);
  return r;
}

// The modal state of an open menu: the bar (for a main menu) and the chain of
// open drop-downs, each the sub-menu of the selected item of the one before.
class TMenuTracker {
 public:
  TMenuTracker(TMenuBarControl* Bar, TCustomImageList* Images) : fBar(Bar), fImages(Images) {}
  ~TMenuTracker() {
    CloseLevels(0);
    if (fBar.Alive()) fBar->SetHot(-1, false);
  }
  TMenuTracker(const TMenuTracker&) = delete;
  TMenuTracker& operator=(const TMenuTracker&) = delete;

  TMenuItem* RunPopup(TMenuItem* Root, TPoint Pos, TPopupAlignment Alignment) {
    fPopupRoot = Root;
    fAlignment = Alignment;
    if (!OpenLevel(Root, TRect(Pos.X, Pos.Y, Pos.X, Pos.Y), Placement::AtPoint)) return nullptr;
    Loop();
    return fChosen;
  }

  TMenuItem* RunBar(int Index, bool DropDown) {
    fBarIndex = Index;
    // Opened from the keyboard, the drop-down selects its first item; opened by a click it waits for the pointer.
    if (DropDown) DropBar(Index, !fBar->OpeningByMouse(), true);
    else fBar->SetHot(Index, false);
    Loop();
    return fChosen;
  }

 private:
  enum class Placement { AtPoint, Below, Beside };

  bool OpenLevel(TMenuItem* Parent, TRect Anchor, Placement How) {
    if (!Parent->Enabled()) return false;
    TWeakRef<TMenuItem> alive(Parent);
    // An item with sub-items is clicked just before they show, so it may change them.
    if (Parent != fPopupRoot) Parent->Click();
    if (!alive.Alive() || Parent->Count() == 0) return false;
    auto window = std::make_unique<TMenuWindow>(Parent, fImages);
    if (window->MenuItems().empty()) return false;
    // The platform's one placement: a drop-down below its bar item, a sub-menu
    // beside its item, a popup below and right of its point, each flipped where
    // the work area has no room.
    TPopupPlacement at;
    switch (How) {
      case Placement::AtPoint: {
        // The popup's alignment puts its left edge, its right edge or its centre at the point.
        const int width = window->Extent().cx;
        const int left = fAlignment == paRight ? Anchor.Left - width
                         : fAlignment == paCenter ? Anchor.Left - width / 2
                                                  : Anchor.Left;
        at = CalcPopupPlacement(TRect(left, Anchor.Top, left, Anchor.Top), window->Extent());
        break;
      }
      case Placement::Below: at = CalcPopupPlacement(Anchor, window->Extent()); break;
      case Placement::Beside: {
        TRect r = Anchor;
        InflateRect(r, -kMenuFrame, 0);
        OffsetRect(r, 0, -kMenuFrame);
        at = CalcPopupPlacement(r, window->Extent(), TPopupSide::Right);
        break;
      }
    }
    const int x = at.Bounds.Left, y = at.Bounds.Top;
    window->ShowAt(x, y);
    fLevels.push_back(std::move(window));
    return true;
  }

  void CloseLevels(size_t Keep) {
    while (fLevels.size() > Keep) fLevels.pop_back();
  }

  TMenuWindow* Top() const { return fLevels.empty() ? nullptr : fLevels.back().get(); }

  // Opens the sub-menu of the selected item of level L (its first item selected when SelectFirst).
  void OpenSub(size_t L, bool SelectFirst) {
    CloseLevels(L + 1);
    TMenuWindow* w = fLevels[L].get();
    TMenuItem* item = w->HotItem();
    if (!item || item->Count() == 0 || !item->Enabled()) return;
    TRect r = w->ItemRect(w->Hot());
    TRect wr = WindowRectOf(w);
    OffsetRect(r, wr.Left, wr.Top);
    r.Left = wr.Left;
    r.Right = wr.Right;
    if (!OpenLevel(item, r, Placement::Beside)) return;
    if (SelectFirst) Top()->SetHot(Top()->NextSelectable(-1, 1));
  }

  // Opens the drop-down of bar item Index; a top-level item without sub-items
  // is chosen when Choosing (Enter, its letter, a click), else only selected.
  void DropBar(int Index, bool SelectFirst, bool Choosing) {
    CloseLevels(0);
    if (!fBar.Alive()) return;
    const int n = fBar->ItemCount();
    if (n == 0) return;
    fBarIndex = ((Index % n) + n) % n;
    TMenuItem* item = fBar->BarItem(fBarIndex);
    fBar->SetHot(fBarIndex, true);
    TRect r = fBar->BarItemRect(fBarIndex);
    const TPoint origin = fBar->ClientToScreen(TPoint(0, 0));
    OffsetRect(r, origin.X, origin.Y);
    if (item->Count() == 0) {
      fBar->SetHot(fBarIndex, false);
      if (Choosing && item->Enabled()) Choose(item);
      return;
    }
    if (OpenLevel(item, r, Placement::Below) && SelectFirst) Top()->SetHot(Top()->NextSelectable(-1, 1));
  }

  void Choose(TMenuItem* Item) {
    fChosen = Item;
    fDone = true;
  }
  void Cancel() {
    fChosen = nullptr;
    fDone = true;
  }

  bool InBarMode() const { return fBar.Alive() && fBarIndex >= 0; }

  // Runs until an item is chosen or the menu is cancelled. Messages the Qt side
  // hands on while the loop runs come through the same filter.
  void Loop() {
    const HWND active = GetActiveWindow();
    std::function<void(TMsg&)> previous = MessageProcessor();
    SetMessageProcessor([this, previous](TMsg& m) {
      if (!fDone) return Handle(m);
      if (previous) return previous(m);
      TranslateMessage(m);
      DispatchMessage(m);
    });
    struct TRestore {
      std::function<void(TMsg&)> processor;
      ~TRestore() { SetMessageProcessor(processor); }
    } restore{previous};
    while (!fDone) {
      if (!fBar.Alive() && fBarIndex >= 0) return Cancel();
      if (active && GetActiveWindow() != active) return Cancel();
      ProcessQtEvents();
      if (fDone) break;
      TMsg m;
      if (!PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      Handle(m);
    }
  }

  void Handle(TMsg& m) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return Cancel();
    }
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) Key(static_cast<Word>(m.wParam), m.TranslatedChar);
      return;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
      return Mouse(m.message, m.pt);
    TranslateMessage(m);
    DispatchMessage(m);
  }

  // The items of a level (or of the bar, for Level -1) whose "&" letter is C.
  std::vector<int> Matches(const std::vector<TMenuItem*>& Items, char32_t C) {
    std::vector<int> r;
    for (size_t i = 0; i < Items.size(); ++i)
      if (Selectable(Items[i]) && AccelChar(Items[i]->Caption()) == C) r.push_back(static_cast<int>(i));
    return r;
  }

  void Key(Word VK, char32_t Typed) {
    TMenuWindow* top = Top();
    switch (VK) {
      case VK_MENU:
      case VK_F10:
        return Cancel();
      case VK_ESCAPE:
        if (fLevels.size() > 1) return CloseLevels(fLevels.size() - 1);
        if (!fLevels.empty() && InBarMode()) {
          CloseLevels(0);
          fBar->SetHot(fBarIndex, false);
          return;
        }
        return Cancel();
      case VK_UP:
      case VK_DOWN:
        if (!top) {
          if (InBarMode()) DropBar(fBarIndex, true, false);
          return;
        }
        top->SetHot(top->NextSelectable(top->Hot() < 0 && VK == VK_UP ? 0 : top->Hot(), VK == VK_DOWN ? 1 : -1));
        return;
      case VK_RIGHT:
        if (top && top->HotItem() && top->HotItem()->Count() > 0 && top->HotItem()->Enabled())
          return OpenSub(fLevels.size() - 1, true);
        if (InBarMode()) {
          if (fLevels.empty()) fBar->SetHot(fBarIndex = (fBarIndex + 1) % fBar->ItemCount(), false);
          else DropBar(fBarIndex + 1, true, false);
        }
        return;
      case VK_LEFT:
        if (fLevels.size() > 1) return CloseLevels(fLevels.size() - 1);
        if (InBarMode()) {
          const int n = fBar->ItemCount();
          if (fLevels.empty()) fBar->SetHot(fBarIndex = (fBarIndex + n - 1) % n, false);
          else DropBar(fBarIndex - 1, true, false);
        }
        return;
      case VK_RETURN:
        if (!top) {
          if (InBarMode()) DropBar(fBarIndex, true, true);
          return;
        }
        if (TMenuItem* item = top->HotItem()) Activate(item, true);
        return;
      default:
        break;
    }
    const char32_t c = KeyChar(VK, Typed);
    if (!c) return;
    if (!top) {
      if (!InBarMode()) return;
      std::vector<TMenuItem*> items;
      for (int i = 0; i < fBar->ItemCount(); ++i) items.push_back(fBar->BarItem(i));
      const std::vector<int> hits = Matches(items, c);
      if (hits.empty()) {
        MessageBeep(0);
        return;
      }
      if (items[static_cast<size_t>(hits.front())]->Enabled()) DropBar(hits.front(), true, true);
      return;
    }
    const std::vector<int> hits = Matches(top->MenuItems(), c);
    if (hits.empty()) {
      MessageBeep(0);
      return;
    }
    if (hits.size() > 1) {
      // Several items share the letter: it moves between them.
      auto next = std::upper_bound(hits.begin(), hits.end(), top->Hot());
      top->SetHot(next == hits.end() ? hits.front() : *next);
      return;
    }
    top->SetHot(hits.front());
    Activate(top->HotItem(), true);
  }

  // Enter or a click on an item of the top level: a sub-menu opens, a command is chosen.
  void Activate(TMenuItem* Item, bool SelectFirst) {
    if (!Item->Enabled() || Item->IsLine()) return;
    if (Item->Count() > 0) return OpenSub(fLevels.size() - 1, SelectFirst);
    Choose(Item);
  }

  // The level whose window holds the screen point (the innermost first), or -1.
  int LevelAt(TPoint P) {
    for (int i = static_cast<int>(fLevels.size()) - 1; i >= 0; --i)
      if (WindowRectOf(fLevels[static_cast<size_t>(i)].get()).Contains(P)) return i;
    return -1;
  }

  void Mouse(UINT Msg, TPoint P) {
    const int level = LevelAt(P);
    const bool down = Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN ||
                      Msg == WM_NCLBUTTONDOWN || Msg == WM_NCRBUTTONDOWN || Msg == WM_NCMBUTTONDOWN ||
                      Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_NCLBUTTONDBLCLK;
    const bool up = Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_NCLBUTTONUP || Msg == WM_NCRBUTTONUP;
    int barItem = -1;
    if (level < 0 && InBarMode() && fBar->HandleAllocated() && WindowRectOf(fBar.Get()).Contains(P))
      barItem = fBar->ItemAtPos(fBar->ScreenToClient(P));
    if (level >= 0) {
      TMenuWindow* w = fLevels[static_cast<size_t>(level)].get();
      const TRect wr = WindowRectOf(w);
      const int index = w->ItemAt(TPoint(P.X - wr.Left, P.Y - wr.Top));
      if (Msg == WM_MOUSEMOVE || Msg == WM_NCMOUSEMOVE) {
        if (index < 0) return;
        if (index != w->Hot() || static_cast<size_t>(level) + 1 < fLevels.size()) {
          TMenuItem* openSub = static_cast<size_t>(level) + 1 < fLevels.size()
                                   ? fLevels[static_cast<size_t>(level) + 1]->ParentItem()
                                   : nullptr;
          w->SetHot(index);
          TMenuItem* item = w->HotItem();
          if (item != openSub) {
            CloseLevels(static_cast<size_t>(level) + 1);
            if (item->Count() > 0) OpenSub(static_cast<size_t>(level), false);
          }
        }
        return;
      }
      if (up && index >= 0) {
        w->SetHot(index);
        CloseLevels(static_cast<size_t>(level) + 1);
        if (w->HotItem()->Count() == 0) Activate(w->HotItem(), false);
        else if (fLevels.size() == static_cast<size_t>(level) + 1) OpenSub(static_cast<size_t>(level), false);
      }
      return;
    }
    if (barItem >= 0) {
      if (Msg == WM_MOUSEMOVE || Msg == WM_NCMOUSEMOVE) {
        // Moving over the bar while a drop-down is open opens the one under the pointer.
        if (!fLevels.empty() && barItem != fBarIndex && fBar->BarItem(barItem)->Enabled())
          DropBar(barItem, false, false);
        return;
      }
      if (down) {
        if (barItem == fBarIndex && !fLevels.empty()) return Cancel();
        if (fBar->BarItem(barItem)->Enabled()) DropBar(barItem, false, true);
      }
      return;
    }
    // A press anywhere else closes the menu; the press itself goes nowhere.
    if (down) Cancel();
  }

  TWeakRef<TMenuBarControl> fBar;
  TCustomImageList* fImages;
  TMenuItem* fPopupRoot = nullptr;
  TPopupAlignment fAlignment = paLeft;
  int fBarIndex = -1;
  std::vector<std::unique_ptr<TMenuWindow>> fLevels;
  TMenuItem* fChosen = nullptr;
  bool fDone = false;
};

TMenuService* gMenuService = nullptr;

}  // namespace

TMenuItem* TMenuTrackingService::Popup(TPopupMenu* Menu, TPoint ScreenPos) {
  TMenuTracker tracker(nullptr, Menu->Images());
  return tracker.RunPopup(Menu->Items(), ScreenPos, Menu->Alignment());
}

TMenuItem* TMenuTrackingService::TrackBar(TMainMenu* Menu, int Index, bool DropDown) {
  if (!Menu->fBar) return nullptr;
  TMenuTracker tracker(Menu->fBar, Menu->Images());
  return tracker.RunBar(Index, DropDown);
}

TMenuService& MenuService() {
  static TMenuTrackingService ownService;
  return gMenuService ? *gMenuService : ownService;
}

void SetMenuService(TMenuService* Service) { gMenuService = Service; }

TMenuItem* TScriptedMenuService::TakeChoice(TMenuItem* Root) {
  if (fChoices.empty()) return nullptr;
  TChoice c = fChoices.front();
  fChoices.pop_front();
  TMenuItem* item = c.item;
  if (!item && !c.path.empty()) {
    item = Root;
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

TMenuItem* TScriptedMenuService::Popup(TPopupMenu* Menu, TPoint ScreenPos) {
  TPopupRecord rec{Menu, ScreenPos, {}};
  for (int i = 0; i < Menu->Items()->Count(); ++i)
    if (Menu->Items()->Items(i)->Visible()) rec.Captions.push_back(Menu->Items()->Items(i)->Caption());
  fPopups.push_back(rec);
  return TakeChoice(Menu->Items());
}

TMenuItem* TScriptedMenuService::TrackBar(TMainMenu* Menu, int Index, bool DropDown) {
  TPopupRecord rec{nullptr, TPoint(), {}, Menu, nullptr, DropDown};
  std::vector<TMenuItem*> bar;
  for (int i = 0; i < Menu->Items()->Count(); ++i)
    if (Menu->Items()->Items(i)->Visible()) bar.push_back(Menu->Items()->Items(i));
  if (Index >= 0 && Index < static_cast<int>(bar.size())) rec.Item = bar[static_cast<size_t>(Index)];
  if (TCustomForm* form = Menu->WindowForm(); form && rec.Item) {
    const TRect r = Menu->ItemRect(rec.Item);
    rec.Pos = form->ClientToScreen(TPoint(r.Left, r.Bottom));
  }
  TMenuItem* shown = DropDown && rec.Item ? rec.Item : Menu->Items();
  for (int i = 0; i < shown->Count(); ++i)
    if (shown->Items(i)->Visible()) rec.Captions.push_back(shown->Items(i)->Caption());
  fPopups.push_back(rec);
  TMenuItem* chosen = TakeChoice(Menu->Items());
  // The drop-downs on the way to the choice opened, and their items were clicked as they did.
  if (chosen) {
    std::vector<TMenuItem*> parents;
    for (TMenuItem* p = chosen->Parent(); p && p != Menu->Items(); p = p->Parent()) parents.insert(parents.begin(), p);
    TWeakRef<TMenuItem> alive(chosen);
    for (TMenuItem* p : parents) {
      p->Click();
      if (!alive.Alive()) return nullptr;
    }
  }
  return chosen;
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
  item->SetOnClick(std::move(AOnClick));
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
