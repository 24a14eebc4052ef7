// The remote path dialog: its list from the settings file, the 25 entries it
// keeps, re-entry in other case, Enter, and refused paths.
#include "app/fOpenRemoteDB.h"

#include "app/uSettings.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class OpenRemoteTest : public testing::Test {
 protected:
  void SetUp() override {
    file = MakeTestDir("remote") + "korvada.ini";
    SetSettingsFileName(file);
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }
  TModalResult Run(std::function<void(TfmOpenRemoteDB*)> Act) {
    TfmOpenRemoteDB dialog(nullptr);
    dialog.SetUserName("anna");
    presenter.SetOnModalForm([&](TCustomForm*) {
      shown.clear();
      for (int i = 0; i < dialog.liOld->Items()->Count(); ++i) shown.push_back((*dialog.liOld->Items())[i]);
      Act(&dialog);
      edit = dialog.edDBPath->Text();
      if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrAbort);  // left open
    });
    return dialog.ShowModal();
  }
  std::vector<String> Stored() {
    TIniFile ini(file);
    TStringList values;
    ini.ReadSectionValues("LastRemoteDB_anna", &values);
    std::vector<String> result;
    for (int i = 0; i < values.Count(); ++i) {
      EXPECT_EQ(values.Names(i), std::to_string(i + 1));
      result.push_back(values.ValueFromIndex(i));
    }
    return result;
  }
  void Open(const String& path) {
    EXPECT_EQ(Run([&](TfmOpenRemoteDB* d) {
                d->edDBPath->SetText(path);
                d->sbOK->Click();
              }),
              mrOk);
  }

  TScriptedPresenter presenter;
  std::string file;
  std::vector<String> shown;
  String edit;
};

TEST_F(OpenRemoteTest, TheDialogAsBuiltAndItsListFromTheFile) {
  TfmOpenRemoteDB dialog(nullptr);
  EXPECT_EQ(dialog.Text(), "Remote Database öffnen");
  EXPECT_EQ(dialog.Width(), 527);
  EXPECT_EQ(dialog.Height(), 358);
  EXPECT_EQ(dialog.Label1->Caption(), "Pfad der RemoteDatenbank");
  EXPECT_EQ(dialog.liOld->Hint(), "Zum Auswählen eines Eintrags Doppelklicken.");
  EXPECT_EQ(dialog.UserName(), GetWindowsUserName());

  std::ofstream(file) << "[LastRemoteDB_anna]\n3=srv:/c.fdb\n1=\n2=srv:/b.fdb\n[LastRemoteDB_bert]\n1=x:/y\n";
  EXPECT_EQ(Run([](TfmOpenRemoteDB* d) { d->sbCancel->Click(); }), mrCancel);
  EXPECT_EQ(shown, (std::vector<String>{"srv:/c.fdb", "srv:/b.fdb"})) << "file order, empty values left out";
}

TEST_F(OpenRemoteTest, OpeningPutsThePathFirstAndKeepsAtMost25) {
  for (int i = 1; i <= 26; ++i) Open("srv:/db" + std::to_string(i) + ".fdb");
  std::vector<String> stored = Stored();
  ASSERT_EQ(stored.size(), 25u);
  EXPECT_EQ(stored.front(), "srv:/db26.fdb");
  EXPECT_EQ(stored.back(), "srv:/db2.fdb") << "the oldest fell out";

  Open("SRV:/DB10.FDB");
  stored = Stored();
  ASSERT_EQ(stored.size(), 25u);
  EXPECT_EQ(stored[0], "SRV:/DB10.FDB") << "re-entered in other case: moved up in the new spelling";
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "srv:/db10.fdb"), 0);
  EXPECT_EQ(stored[1], "srv:/db26.fdb");
}

TEST_F(OpenRemoteTest, DoubleClickEnterEmptyAndRefusedPaths) {
  Open("srv:/eins.fdb");
  Open("srv:/zwei.fdb");
  EXPECT_EQ(Run([](TfmOpenRemoteDB* d) {
              d->liOld->SetItemIndex(1);
              d->liOld->OnDblClick()(d->liOld);
            }),
            mrAbort)
      << "a double click copies the entry and the dialog stays open";
  EXPECT_EQ(edit, "srv:/eins.fdb");

  WideChar key = 13;
  EXPECT_EQ(Run([&](TfmOpenRemoteDB* d) {
              d->edDBPath->SetText("srv:/eins.fdb");
              d->edDBPathKeyPress(d->edDBPath, key);
            }),
            mrOk);
  EXPECT_EQ(key, 0) << "Enter acts as the open button and is swallowed";
  EXPECT_EQ(Stored(), (std::vector<String>{"srv:/eins.fdb", "srv:/zwei.fdb"}));

  EXPECT_EQ(Run([](TfmOpenRemoteDB* d) { d->sbOK->Click(); }), mrAbort) << "an empty path keeps the dialog open";

  presenter.ClearRequests();
  EXPECT_EQ(Run([](TfmOpenRemoteDB* d) {
              d->edDBPath->SetText("srv:/x.fdb\tUSER NAME=gast");
              d->sbOK->Click();
            }),
            mrAbort);
  ASSERT_EQ(presenter.Requests().size(), 2u);
  EXPECT_EQ(presenter.Requests()[1].Text, "Der Datenbankpfad enthält Steuerzeichen und kann nicht geöffnet werden.");
  EXPECT_EQ(Stored(), (std::vector<String>{"srv:/eins.fdb", "srv:/zwei.fdb"})) << "nothing of it is stored";
}

}  // namespace
