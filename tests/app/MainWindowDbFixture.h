// Shared by the tests of the main window's pages: the window made headless and
// connected through its own open command to a fresh embedded database, a
// manual clock for its timers, a scripted dialog presenter, input helpers for
// the shown window, and helpers to read the database back.
#pragma once

#include "app/fmMain.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>

class MainWindowDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    SetSettingsFileName(folder.File("korvada.ini"));
    SetDialogPresenter(&presenter);
    SetClock(&clock);
    ResetKeyState();
    form = new TfmMainForm(nullptr);
    form->AfterConstruction();
  }
  void TearDown() override {
    delete form;
    Pump();
    // The input given to the shown window activated the application; other
    // suites expect it inactive.
    SetAppActive(false);
    SetClock(nullptr);
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }

  // Creates the database with the script and opens it by its path.
  void Open(std::initializer_list<const char*> script) {
    const String path = folder.File("main.fdb");
    auto c = CreateEmbeddedDatabase(path);
    ExecuteScript(*c, script);
    c->Close();
    form->OpenDatabase("", path);
    ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
    presenter.ClearRequests();
  }
  // Every row of the query's result as its fields' texts joined by "|".
  std::vector<String> Rows(const String& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName("_DataBase_");
    q.SQL()->SetText(sql);
    q.Open();
    std::vector<String> rows;
    for (; !q.Eof(); q.Next()) {
      String row;
      for (int i = 0; i < q.FieldCount(); ++i)
        row += (i ? "|" : "") + (q.Fields()->Fields(i)->IsNull() ? String("<null>") : q.Fields()->Fields(i)->AsString());
      rows.push_back(row);
    }
    return rows;
  }
  // The texts of the message dialogs shown so far.
  std::vector<String> Messages() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageDlg") texts.push_back(r.Text);
    return texts;
  }
  static std::vector<String> Lines(const TStrings* List) {
    std::vector<String> lines;
    for (int i = 0; i < List->Count(); ++i) lines.push_back((*List)[i]);
    return lines;
  }

  void ShowPage(TTabSheet* Page) {
    form->Show();
    form->PageControl->SetActivePage(Page);
    form->PageControlChange(form->PageControl);
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  void Key(Word vk) {
    InputKey(vk, true);
    Pump();
    InputKey(vk, false);
    Pump();
  }
  static TPoint ScreenOf(TControl* c, int x, int y) { return c->ClientToScreen(TPoint(x, y)); }
  void Click(TPoint screen) {
    InputMouseMove(screen);
    InputMouseButton(screen, TInputButton::Left, true);
    Pump();
    InputMouseButton(screen, TInputButton::Left, false);
    Pump();
  }
  // Presses on From, moves onto To and releases there.
  void Drag(TPoint from, TPoint to) {
    InputMouseMove(from);
    InputMouseButton(from, TInputButton::Left, true);
    Pump();
    InputMouseMove(to);
    Pump();
    InputMouseButton(to, TInputButton::Left, false);
    Pump();
  }

  TTempFolder folder;
  TScriptedPresenter presenter;
  TManualClock clock{45000.0, 1000000};
  TfmMainForm* form = nullptr;
};
