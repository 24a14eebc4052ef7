// Shared by the tests of the main window's pages: the window made headless
// with a scripted dialog presenter, connected to a fresh embedded database
// directly or through its own open command (then with a manual clock for its
// timers and input helpers for the shown window), and helpers to read the
// database back.
#pragma once

#include "app/fmMain.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

// The main window made headless on a settings file of its own, with a
// scripted dialog presenter, and helpers to make a database, open the
// window's connection on it directly and read it back.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFileName(folder.File("korvada.ini"));
    SetDialogPresenter(&presenter);
    form = new TfmMainForm(nullptr);
    form->AfterConstruction();
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }

  // A fresh embedded database of that name in the test's folder, made by the script; its path.
  String CreateDatabase(const String& name, std::initializer_list<const char*> script) {
    const String path = folder.File(name);
    auto c = CreateEmbeddedDatabase(path);
    ExecuteScript(*c, script);
    c->Close();
    return path;
  }
  // Opens the window's connection itself, without its open command (no
  // table lists, no caption); an empty path leaves the driver to itself.
  void Connect(const String& driver, const String& path) {
    form->Database->SetDatabaseName("_DataBase_");
    form->Database->SetDriverName(driver);
    if (!path.empty()) form->Database->Params()->Add("SERVER NAME=" + path);
    form->Database->Params()->Add("USER NAME=SYSDBA");
    form->Database->SetLoginPrompt(false);
    form->Database->Open();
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
  // What a modal print preview showed: the link, whether its report was
  // scaled to the page width, and its rows (the texts of each row's items
  // joined by "|").
  struct TPreviewSeen {
    TBaseqzReportLink* Link = nullptr;
    bool ShrinkToPageWidth = false;
    std::vector<String> Rows;
  };
  std::vector<TPreviewSeen> previews;
  // Every modal print preview is recorded and closed at once.
  void ClosePreviews() {
    presenter.SetOnModalForm([this](TCustomForm* Form) {
      TPreviewSeen seen;
      seen.Link = form->qzComponentPrinter->CurrentLink();
      if (seen.Link) {
        seen.ShrinkToPageWidth = seen.Link->GetShrinkToPageWidth();
        // Every cell that holds items is a row, in the order of the report
        // (the headers repeated on every page first).
        std::function<void(const TqzReportCell*)> walk = [&](const TqzReportCell* Cell) {
          if (Cell->GetDataItemCount() > 0) {
            String text;
            for (int k = 0; k < Cell->GetDataItemCount(); ++k)
              if (auto* item = dynamic_cast<const TqzReportCellText*>(Cell->GetDataItem(k)))
                text += (k ? "|" : "") + item->GetText();
            seen.Rows.push_back(text);
          }
          for (int i = 0; i < Cell->GetCellCount(); ++i) walk(Cell->GetCell(i));
        };
        if (TqzReportCells* cells = seen.Link->ReportCells())
          for (const TqzReportCell* holder : {cells->HeaderCellOrNil(), cells->Cells(), cells->FooterCellOrNil()})
            for (int i = 0; holder && i < holder->GetCellCount(); ++i) walk(holder->GetCell(i));
      }
      previews.push_back(seen);
      Form->SetModalResult(mrCancel);
    });
  }
  // The texts of the message dialogs shown so far.
  std::vector<String> Messages() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageDlg") texts.push_back(r.Text);
    return texts;
  }
  static String ReadFile(const String& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<String> Lines(const TStrings* List) {
    std::vector<String> lines;
    for (int i = 0; i < List->Count(); ++i) lines.push_back((*List)[i]);
    return lines;
  }

  TTempFolder folder;
  TScriptedPresenter presenter;
  TfmMainForm* form = nullptr;
};

// The same window connected through its own open command, with a manual
// clock for its timers and input helpers for the shown window.
class MainWindowDbTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    SetClock(&clock);
    ResetKeyState();
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    Pump();
    // The input given to the shown window activated the application; other
    // suites expect it inactive.
    SetAppActive(false);
    SetClock(nullptr);
    MainWindowTest::TearDown();
  }

  // Creates the database with the script and opens it by its path.
  void Open(std::initializer_list<const char*> script) {
    const String path = CreateDatabase("main.fdb", script);
    form->OpenDatabase("", path);
    ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
    presenter.ClearRequests();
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

  TManualClock clock{45000.0, 1000000};
};
