// Menu trees, radio groups, shortcuts dispatched from the form's key handling,
// and popup menus chosen through the scripted menu service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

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
  popup->OnPopup = TNotifyEvent::Function([&](TObject*) { popped.push_back("popup"); }, &popped);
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
  popup->OnPopup = TNotifyEvent::Function([&](TObject*) { delete popup; }, &popup);
  Menus.Choose("x");
  EXPECT_NO_THROW(popup->Popup(1, 1));
}

}  // namespace
