// The alias dialog as a modal form over a session with aliases of its own.
#include "app/fSelAlias.h"

#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Messages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SelAliasTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = MakeTestDir("aliases");
    std::ofstream(dir + "aliases.ini") << "[Lager]\nDRIVER=INTRBASE\nSERVER NAME=lager.fdb\n"
                                       << "[DEMO]\nDRIVER=INTRBASE\nSERVER NAME=demo.fdb\n"
                                       << "[Alt]\nDRIVER=PARADOX\nPATH=/tmp\n";
    savedFiles = Session().AliasFiles();
    Session().SetAliasFiles({dir + "aliases.ini"});
    own = std::make_unique<TDatabase>(nullptr);
    own->SetDatabaseName("_DataBase_");
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    own.reset();
    Session().SetAliasFiles(savedFiles);
  }
  // Shows the dialog, lets Act work on it, and answers its result and choice.
  std::pair<TModalResult, String> Run(std::function<void(TfmSelAlias*)> Act) {
    TfmSelAlias dialog(nullptr);
    presenter.SetOnModalForm([&](TCustomForm*) {
      shown.clear();
      for (int i = 0; i < dialog.liAlias->Items()->Count(); ++i) shown.push_back((*dialog.liAlias->Items())[i]);
      Act(&dialog);
      if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrAbort);  // the action left it open
    });
    const TModalResult result = dialog.ShowModal();
    return {result, dialog.SelectedAlias()};
  }

  TScriptedPresenter presenter;
  std::vector<String> savedFiles;
  std::unique_ptr<TDatabase> own;
  std::vector<String> shown;
};

TEST_F(SelAliasTest, ListsTheAliasesWithoutTheApplicationsOwnDatabase) {
  TfmSelAlias dialog(nullptr);
  EXPECT_EQ(dialog.Text(), "Alias öffnen");
  EXPECT_EQ(dialog.Width(), 219);
  EXPECT_EQ(dialog.Height(), 275);
  EXPECT_TRUE(dialog.KeyPreview());
  EXPECT_EQ(dialog.sbOK->Caption(), "&Öffnen");
  EXPECT_EQ(dialog.sbCancel->Caption(), "&Abbrechen");
  auto [result, alias] = Run([](TfmSelAlias* d) { d->sbCancel->Click(); });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(shown, (std::vector<String>{"Alt", "DEMO", "Lager"}));
}

TEST_F(SelAliasTest, OkDoubleClickAndEnter) {
  auto pick = [](int index) {
    return [index](TfmSelAlias* d) { d->liAlias->SetItemIndex(index); };
  };
  auto [r1, a1] = Run([&](TfmSelAlias* d) {
    pick(1)(d);
    d->sbOK->Click();
  });
  EXPECT_EQ(r1, mrOk);
  EXPECT_EQ(a1, "DEMO");
  auto [r2, a2] = Run([&](TfmSelAlias* d) {
    pick(2)(d);
    d->liAlias->OnDblClick()(d->liAlias);
  });
  EXPECT_EQ(r2, mrOk);
  EXPECT_EQ(a2, "Lager");
  auto [r3, a3] = Run([&](TfmSelAlias* d) {
    pick(0)(d);
    d->liAlias->Perform(WM_CHAR, 13, 0);
  });
  EXPECT_EQ(r3, mrOk) << "Enter with a selected alias";
  EXPECT_EQ(a3, "Alt");
  auto [r4, a4] = Run([&](TfmSelAlias* d) { d->liAlias->Perform(WM_CHAR, 13, 0); });
  EXPECT_EQ(r4, mrAbort) << "Enter without a selection leaves the dialog open";
  EXPECT_EQ(a4, "");
}

}  // namespace
