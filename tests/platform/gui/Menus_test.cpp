// Menu trees, radio groups, shortcuts dispatched from the form's key handling,
// and popup menus chosen through the scripted menu service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"

namespace {

class MenusTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    SetMenuService(&Menus);
  }
  void TearDown() override {
    WinTest::TearDown();
    SetMenuService(nullptr);
  }
  TNotifyEvent Logger() {
    return TNotifyEvent::Function(
        [this](TObject* sender) { Log.push_back(StripHotkey(static_cast<TMenuItem*>(sender)->Caption())); }, &Log);
  }
  TScriptedMenuService Menus;
  std::vector<String> Log;
};

TEST_F(MenusTest, ItemTreeAddInsertDeleteFindAndRadioGroups) {
  auto* menu = new TMainMenu(Form);
  TMenuItem* file = NewSubMenu("&Datei", {NewItem("Ö&ffnen", scNone, false, true, Logger()), NewLine(),
                                         NewItem("&Beenden", scNone, false, true, Logger())});
  menu->Items()->Add(file);
  EXPECT_EQ(file->Count(), 3);
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_EQ(file->Find("öffnen"), file->Items(0));
  EXPECT_EQ(file->Items(2)->GetParentMenu(), menu);
  file->Insert(1, NewItem("&Speichern", scNone, false, true, Logger()));
  EXPECT_EQ(file->Items(1)->MenuIndex(), 1);
  file->Delete(2);
  EXPECT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Find("Beenden")->MenuIndex(), 2);
  EXPECT_THROW(file->Delete(7), EMenuError);
  // Freeing an item takes it out of its parent.
  delete file->Find("Speichern");
  EXPECT_EQ(file->Count(), 2);

  TMenuItem* a = NewItem("A", scNone, true, true, nullptr);
  TMenuItem* b = NewItem("B", scNone, false, true, nullptr);
  TMenuItem* c = NewItem("C", scNone, true, true, nullptr);
  for (TMenuItem* i : {a, b, c}) {
    i->SetRadioItem(true);
    menu->Items()->Add(i);
  }
  c->SetGroupIndex(1);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
}

TEST_F(MenusTest, ShortcutsRunFromTheFormsKeyHandling) {
  auto* menu = new TMainMenu(Form);
  TMenuItem* save = NewItem("&Speichern", ShortCut('S', {ssCtrl}), false, true, Logger());
  TMenuItem* run = NewItem("&Starten", ShortCut(VK_F9, {}), false, true, Logger());
  TMenuItem* sub = NewSubMenu("&Extras", {NewItem("&Optionen", ShortCut(VK_F7, {}), false, true, Logger())});
  menu->Items()->Add({save, run, sub});
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  ShowForm();
  edit->SetFocus();
  Pump();
  InputKey(VK_CONTROL, true);
  Key('S');
  InputKey(VK_CONTROL, false);
  Pump();
  Key(VK_F9);
  EXPECT_EQ(Log, (std::vector<String>{"Speichern", "Starten"}));
  EXPECT_EQ(edit->Text(), "");
  // Disabled items, and items under a disabled parent, keep their keys to themselves.
  run->SetEnabled(false);
  sub->SetEnabled(false);
  Key(VK_F9);
  Key(VK_F7);
  EXPECT_EQ(Log.size(), 2u);
  sub->SetEnabled(true);
  Key(VK_F7);
  EXPECT_EQ(Log.back(), "Optionen");
}

TEST_F(MenusTest, ShortcutsOfAControlsPopupMenuWinOverTheMainMenu) {
  auto* main = new TMainMenu(Form);
  main->Items()->Add(NewItem("Haupt", ShortCut(VK_F5, {}), false, true, Logger()));
  auto* popup = NewPopupMenu(Form, "pm", {NewItem("Kontext", ShortCut(VK_F5, {}), false, true, Logger())});
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetPopupMenu(popup);
  ShowForm();
  edit->SetFocus();
  Pump();
  Key(VK_F5);
  EXPECT_EQ(Log, (std::vector<String>{"Kontext"}));
}

TEST_F(MenusTest, RightClickPopsTheControlsMenuAndTheChosenItemRuns) {
  auto* list = new TListBox(Form);
  list->SetBounds(10, 10, 100, 100);
  list->SetParent(Form);
  std::vector<String> popped;
  auto* popup = NewPopupMenu(Form, "pm",
                             {NewItem("&Kopieren", scNone, false, true, Logger()), NewLine(),
                              NewSubMenu("&Mehr", {NewItem("&Alles", scNone, false, true, Logger())}),
                              NewItem("&Aus", scNone, false, false, Logger())});
  popup->SetOnPopup(TNotifyEvent::Function([&](TObject*) { popped.push_back("popup"); }, &popped));
  list->SetPopupMenu(popup);
  ShowForm();
  Menus.Choose("Mehr|Alles");
  const TPoint at = ScreenOf(list, 20, 30);
  InputMouseMove(at);
  InputMouseButton(at, TInputButton::Right, true);
  InputMouseButton(at, TInputButton::Right, false);
  Pump();
  ASSERT_EQ(Menus.Popups().size(), 1u);
  EXPECT_EQ(Menus.Popups()[0].Menu, popup);
  EXPECT_EQ(Menus.Popups()[0].Pos, at);
  EXPECT_EQ(Menus.Popups()[0].Captions, (std::vector<String>{"&Kopieren", "-", "&Mehr", "&Aus"}));
  EXPECT_EQ(popup->PopupComponent(), list);
  EXPECT_EQ(popped.size(), 1u);
  EXPECT_EQ(Log, (std::vector<String>{"Alles"}));
  // A disabled choice closes the menu with nothing run; so does an empty queue.
  Menus.Choose("Aus");
  popup->Popup(5, 5);
  popup->Popup(5, 5);
  EXPECT_EQ(Log.size(), 1u);
  // Without AutoPopup a right click shows nothing.
  popup->SetAutoPopup(false);
  InputMouseButton(at, TInputButton::Right, true);
  InputMouseButton(at, TInputButton::Right, false);
  Pump();
  EXPECT_EQ(Menus.Popups().size(), 3u);
}

TEST_F(MenusTest, ShiftF10AndTheMenuKeyPopTheMenuOfTheFocusedControl) {
  auto* edit = new TEdit(Form);
  edit->SetBounds(10, 10, 100, 24);
  edit->SetParent(Form);
  auto* list = new TListBox(Form);
  list->SetBounds(10, 50, 100, 100);
  list->SetParent(Form);
  auto* popup = NewPopupMenu(Form, "pm", {NewItem("&Kopieren", scNone, false, true, Logger())});
  list->SetPopupMenu(popup);
  ShowForm();
  list->SetFocus();
  struct Case {
    const char* name;
    std::vector<Word> held;
    Word key;
    size_t popups;
  } cases[] = {
      {"Shift+F10", {VK_SHIFT}, VK_F10, 1},
      {"menu key", {}, VK_APPS, 2},
      {"F10 alone", {}, VK_F10, 2},
      {"Ctrl+F10", {VK_CONTROL}, VK_F10, 2},
  };
  for (const Case& c : cases) {
    for (Word k : c.held) InputKey(k, true);
    Key(c.key);
    for (Word k : c.held) InputKey(k, false);
    Pump();
    ASSERT_EQ(Menus.Popups().size(), c.popups) << c.name;
    EXPECT_EQ(Menus.Popups().back().Menu, popup) << c.name;
  }
  // The keyboard form has no point: the menu opens at the control's top left corner.
  EXPECT_EQ(Menus.Popups()[0].Pos, list->ClientToScreen(TPoint(0, 0)));

  // The text control answers the keyboard form at its caret, through the same message.
  auto* editMenu = NewPopupMenu(Form, "em", {NewItem("&Einfügen", scNone, false, true, Logger())});
  edit->SetPopupMenu(editMenu);
  edit->SetFocus();
  InputKey(VK_SHIFT, true);
  Key(VK_F10);
  InputKey(VK_SHIFT, false);
  Pump();
  ASSERT_EQ(Menus.Popups().size(), 3u);
  EXPECT_EQ(Menus.Popups().back().Menu, editMenu);
}

TEST_F(MenusTest, AHandlerMayFreeThePopupMenu) {
  TPopupMenu* popup = nullptr;
  popup = NewPopupMenu(Form, "pm", {NewItem("x", scNone, false, true, nullptr)});
  popup->SetOnPopup(TNotifyEvent::Function([&](TObject*) { delete popup; }, &popup));
  Menus.Choose("x");
  EXPECT_NO_THROW(popup->Popup(1, 1));
}

// The application's file menu in small: commands sharing one handler, a
// disabled item, separators and recent entries shown and hidden at run time.
class MenuBarTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    Menu = new TMainMenu(Form);
    File = NewSubMenu("&Datei", {NewItem("&Alias öffnen", scNone, false, true, Logger()),
                                 NewItem("Interbase &Datenbank öffnen", scNone, false, true, Logger()),
                                 NewItem("&Datenbank schliessen", scNone, false, false, Logger()), NewLine(),
                                 NewItem("&Ende", scNone, false, true, Logger()), NewLine(),
                                 NewItem("&1 demo", scNone, false, true, Logger()),
                                 NewItem("&2 ", scNone, false, true, Logger())});
    File->Items(7)->SetVisible(false);
    Help = NewSubMenu("&Hilfe", {NewItem("&Info", scNone, false, true, Logger())});
    Menu->Items()->Add({File, Help});
    Form->SetMenu(Menu);
    Edit = new TEdit(Form);
    Edit->SetBounds(10, 40, 100, 20);
    Edit->SetParent(Form);
    ShowForm();
    Edit->SetFocus();
    Pump();
  }
  TMenuBarControl* Bar() {
    for (int i = 0; i < Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TMenuBarControl*>(Form->Controls(i))) return b;
    return nullptr;
  }
  // Queues the keys (down and up each) before anything runs: a menu's own loop takes them.
  static void Keys(std::initializer_list<Word> vks) {
    for (Word vk : vks) {
      InputKey(vk, true);
      InputKey(vk, false);
    }
  }
  static void AltKey(Word vk) {
    InputKey(VK_MENU, true);
    InputKey(vk, true);
    InputKey(vk, false);
    InputKey(VK_MENU, false);
  }
  TPoint BarPoint(TMenuItem* item) {
    const TRect r = Menu->ItemRect(item);
    return Form->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  TMainMenu* Menu = nullptr;
  TMenuItem* File = nullptr;
  TMenuItem* Help = nullptr;
  TEdit* Edit = nullptr;
};

TEST_F(MenuBarTest, TheBarTakesTheTopOfTheFormAndFollowsItsItems) {
  auto* panel = new TPanel(Form);
  panel->SetAlign(alClient);
  panel->SetParent(Form);
  Pump();
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(Bar()->Height(), GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(panel->Top(), Bar()->Height());
  EXPECT_EQ(panel->Height(), Form->ClientHeight() - Bar()->Height());
  const TRect file = Menu->ItemRect(File), help = Menu->ItemRect(Help);
  EXPECT_EQ(file.Left, 0);
  EXPECT_EQ(help.Left, file.Right);

  // Re-captioned and hidden at run time, as the recent entries are.
  Help->SetCaption("&Hilfe und Info");
  EXPECT_GT(Menu->ItemRect(Help).Width(), help.Width());
  File->SetVisible(false);
  EXPECT_TRUE(Menu->ItemRect(File).IsEmpty());
  EXPECT_EQ(Menu->ItemRect(Help).Left, 0);
  File->SetVisible(true);

  // The bar paints in the menu colour with the captions on it.
  Bar()->Repaint();
  HDC dc = GetDC(Bar()->Handle());
  const TRect r = Menu->ItemRect(File);
  EXPECT_EQ(GetPixel(dc, Bar()->Width() - 2, 2), ColorToRGB(clMenu));
  bool text = false;
  for (int x = r.Left; x < r.Right && !text; ++x)
    for (int y = r.Top; y < r.Bottom && !text; ++y) text = GetPixel(dc, x, y) == ColorToRGB(clMenuText);
  ReleaseDC(Bar()->Handle(), dc);
  EXPECT_TRUE(text);

  // One main menu serves one form.
  auto* other = new TForm(Application);
  EXPECT_THROW(other->SetMenu(Menu), EInvalidOperation);
  delete other;
  // A freed menu takes its bar away.
  delete Menu;
  Pump();
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_EQ(panel->Top(), 0);
}

TEST_F(MenuBarTest, KeysOpenTheDropDownsAndChooseItems) {
  SetMenuService(nullptr);
  struct TCase {
    const char* name;
    std::function<void()> keys;
    std::vector<String> clicked;
  };
  const std::vector<TCase> cases = {
      // Alt with a letter opens its drop-down at the first item; arrows skip separators and hidden items.
      {"Alt+D, Down, Down, Down, Enter", [] { AltKey('D'); Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); }, {"Ende"}},
      {"Alt+D, Up wraps to the last shown item", [] { AltKey('D'); Keys({VK_UP, VK_RETURN}); }, {"1 demo"}},
      {"Alt+D, E: a letter chooses", [] { AltKey('D'); Keys({'E'}); }, {"Ende"}},
      // Two items with the letter: it moves between them; Enter on the disabled one does nothing.
      {"Alt+D, D, D, Enter, Escape", [] { AltKey('D'); Keys({'D', 'D', VK_RETURN, VK_ESCAPE, VK_ESCAPE}); }, {}},
      {"Alt+D, D, Enter", [] { AltKey('D'); Keys({'D', VK_RETURN}); }, {"Interbase Datenbank öffnen"}},
      // Alt alone and F10 give the bar the keyboard; Right and Left move along it.
      {"Alt, Right, Down, Enter", [] { Keys({VK_MENU, VK_RIGHT, VK_DOWN, VK_RETURN}); }, {"Info"}},
      {"F10, H, Enter", [] { Keys({VK_F10, 'H', VK_RETURN}); }, {"Info"}},
      {"Alt+D, Right, Left, Enter", [] { AltKey('D'); Keys({VK_RIGHT, VK_LEFT, VK_RETURN}); }, {"Alias öffnen"}},
      // Escape goes back to the bar, a second one closes; Alt closes at once.
      {"Alt+D, Escape, Escape", [] { AltKey('D'); Keys({VK_ESCAPE, VK_ESCAPE}); }, {}},
      {"F10, Down, Alt", [] { Keys({VK_F10, VK_DOWN, VK_MENU}); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log.clear();
    c.keys();
    Pump();
    EXPECT_EQ(Log, c.clicked);
    EXPECT_EQ(Bar()->HotIndex(), -1);
    // The keyboard is the edit's again.
    Edit->SetText("");
    Key('X', "x");
    EXPECT_EQ(Edit->Text(), "x");
  }
}

TEST_F(MenuBarTest, ItemsChangedAtRunTimeAndSharedHandlersAndAccelerators) {
  SetMenuService(nullptr);
  std::vector<TObject*> senders;
  const TNotifyEvent shared = TNotifyEvent::Function([&](TObject* s) { senders.push_back(s); }, &senders);
  File->Items(6)->SetOnClick(shared);
  File->Items(7)->SetOnClick(shared);
  // The drop-down's own item is clicked before it opens: here it relabels the recent entries.
  File->SetOnClick(TNotifyEvent::Function(
      [&](TObject*) {
        File->Items(6)->SetCaption("&1 mitarbeiter");
        File->Items(7)->SetCaption("&2 demo");
        File->Items(7)->SetVisible(true);
      },
      &File));
  AltKey('D');
  Keys({'2'});
  Pump();
  AltKey('D');
  Keys({'1'});
  Pump();
  EXPECT_EQ(senders, (std::vector<TObject*>{File->Items(7), File->Items(6)}));

  // A letter no item has beeps and leaves the menu open until Escape.
  BeepSink().Clear();
  AltKey('D');
  Keys({'Q', VK_ESCAPE, VK_ESCAPE});
  Pump();
  EXPECT_EQ(BeepSink().Beeps(), std::vector<UINT>{0});
  // A control's accelerator comes before the menu's.
  auto* button = new TButton(Form);
  button->SetCaption("&Drucken");
  button->SetBounds(120, 40, 60, 20);
  button->SetParent(Form);
  int pressed = 0;
  button->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++pressed; }, &pressed));
  Log.clear();
  AltKey('D');
  Pump();
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(Log.empty());
  // A disabled top-level item does not open.
  Help->SetEnabled(false);
  AltKey('H');
  Pump();
  EXPECT_EQ(Bar()->HotIndex(), -1);
}

TEST_F(MenuBarTest, TheMouseOpensDropDownsAndChooses) {
  SetMenuService(nullptr);
  const TPoint file = BarPoint(File), help = BarPoint(Help);
  const TRect barRect = Menu->ItemRect(File);
  // The first item of a drop-down lies right below its bar item.
  const TPoint firstItem = Form->ClientToScreen(TPoint(barRect.Left + 20, barRect.Bottom + 8));
  // Press on the bar, release over the first item.
  InputMouseMove(file);
  InputMouseButton(file, TInputButton::Left, true);
  InputMouseMove(firstItem);
  InputMouseButton(firstItem, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Log, std::vector<String>{"Alias öffnen"});
  // Click on the bar, move over the next bar item (its drop-down opens), click its first item.
  Log.clear();
  const TPoint helpFirst = Form->ClientToScreen(TPoint(Menu->ItemRect(Help).Left + 20, barRect.Bottom + 8));
  InputMouseMove(file);
  InputMouseButton(file, TInputButton::Left, true);
  InputMouseButton(file, TInputButton::Left, false);
  InputMouseMove(help);
  InputMouseMove(helpFirst);
  InputMouseButton(helpFirst, TInputButton::Left, true);
  InputMouseButton(helpFirst, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Log, std::vector<String>{"Info"});
  // A click elsewhere closes the drop-down and reaches nothing.
  Log.clear();
  const TPoint outside = Form->ClientToScreen(TPoint(295, 195));
  InputMouseButton(file, TInputButton::Left, true);
  InputMouseButton(file, TInputButton::Left, false);
  InputMouseMove(outside);
  InputMouseButton(outside, TInputButton::Left, true);
  InputMouseButton(outside, TInputButton::Left, false);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Bar()->HotIndex(), -1);
  // A second click on the open item closes it too, then keys work again.
  InputMouseButton(file, TInputButton::Left, true);
  InputMouseButton(file, TInputButton::Left, false);
  InputMouseButton(file, TInputButton::Left, true);
  InputMouseButton(file, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Bar()->HotIndex(), -1);
}

TEST_F(MenuBarTest, TheScriptedServiceAnswersForTheBar) {
  Menus.Choose("Datei|Ende");
  AltKey('D');
  Pump();
  ASSERT_EQ(Menus.Popups().size(), 1u);
  const auto& rec = Menus.Popups()[0];
  EXPECT_EQ(rec.MainMenu, Menu);
  EXPECT_EQ(rec.Item, File);
  EXPECT_TRUE(rec.DropDown);
  EXPECT_EQ(rec.Captions.size(), 7u);
  EXPECT_EQ(Log, std::vector<String>{"Ende"});
  // F10 opens the bar itself; a disabled choice runs nothing.
  Menus.Choose("Datei|Datenbank schliessen");
  Key(VK_F10);
  ASSERT_EQ(Menus.Popups().size(), 2u);
  EXPECT_FALSE(Menus.Popups()[1].DropDown);
  EXPECT_EQ(Menus.Popups()[1].Captions, (std::vector<String>{"&Datei", "&Hilfe"}));
  EXPECT_EQ(Log.size(), 1u);
}

TEST_F(MenusTest, PopupMenusAreTrackedWithKeysByTheOwnService) {
  SetMenuService(nullptr);
  TPopupMenu* popup = NewPopupMenu(Form, "pm", {NewItem("&Kopieren", scNone, false, true, Logger()), NewLine(),
                                                 NewSubMenu("&Mehr", {NewItem("&Alles", scNone, false, true, Logger())}),
                                                 NewItem("&Aus", scNone, false, false, Logger())});
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  ShowForm();
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  InputKey(VK_DOWN, true);
  InputKey(VK_DOWN, true);
  InputKey(VK_RIGHT, true);
  InputKey(VK_RETURN, true);
  popup->Popup(150, 150);
  EXPECT_EQ(Log, std::vector<String>{"Alles"});
  InputKey('K', true, "k");
  popup->Popup(150, 150);
  EXPECT_EQ(Log, (std::vector<String>{"Alles", "Kopieren"}));
  InputKey(VK_ESCAPE, true);
  popup->Popup(150, 150);
  EXPECT_EQ(Log.size(), 2u);
}

}  // namespace
