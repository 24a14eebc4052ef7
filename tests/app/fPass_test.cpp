// The start-up password check on the real dialog, answered through the
// scripted presenter: each modal show types an entry and presses a button.
#include "app/fPass.h"

#include "app/uSettings.h"
#include "platform/gui/Dialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PasswordCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFileName(MakeTestDir("password") + "korvada.ini");
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }
  // Entries typed one per show; an empty optional presses "Abbrechen".
  bool Run(std::vector<std::optional<String>> entries) {
    shownBefore.clear();
    size_t next = 0;
    presenter.SetOnModalForm([&, entries](TCustomForm* form) {
      auto* dialog = dynamic_cast<TfmPassword*>(form);
      ASSERT_NE(dialog, nullptr);
      ASSERT_LT(next, entries.size()) << "shown more often than entries were given";
      shownBefore.push_back(dialog->edPass->Text());
      const auto& entry = entries[next++];
      if (entry) {
        dialog->edPass->SetText(*entry);
        dialog->Button1->Click();
      } else {
        dialog->Button2->Click();
      }
    });
    const bool result = PasswordCheck();
    shows = next;
    return result;
  }
  int Messages(const String& expected = "Das eingegebene Password ist ungültig!") const {
    int n = 0;
    for (const auto& r : presenter.Requests())
      if (r.Kind != "ModalForm") {
        EXPECT_EQ(r.Text, expected);
        ++n;
      }
    return n;
  }
  TScriptedPresenter presenter;
  std::vector<String> shownBefore;
  size_t shows = 0;
};

TEST_F(PasswordCheckTest, TheDialogAsBuilt) {
  TfmPassword dialog(nullptr);
  EXPECT_EQ(dialog.Text(), "Korvada");
  EXPECT_EQ(dialog.BorderStyle(), bsDialog);
  EXPECT_EQ(dialog.BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(dialog.Position(), poScreenCenter);
  EXPECT_EQ(dialog.ClientWidth(), 188);
  EXPECT_EQ(dialog.ClientHeight(), 85);
  EXPECT_EQ(dialog.Label1->Caption(), "Password eingeben");
  EXPECT_EQ(dialog.edPass->PasswordChar(), U'*');
  EXPECT_TRUE(dialog.Button1->Default());
  EXPECT_EQ(dialog.Button1->ModalResult(), mrOk);
  EXPECT_TRUE(dialog.Button2->Cancel());
  EXPECT_EQ(dialog.Button2->Caption(), "Abbrechen");
  EXPECT_EQ(dialog.Button2->ModalResult(), mrCancel);
}

TEST_F(PasswordCheckTest, WrongWrongRightStartsAfterTwoMessages) {
  EXPECT_TRUE(Run({String("Wolt"), String("wolt "), String("wolt")}));
  EXPECT_EQ(shows, 3u);
  EXPECT_EQ(Messages(), 2);
  EXPECT_EQ(shownBefore, (std::vector<String>{"", "Wolt", "wolt "})) << "the entry is kept between tries";
}

TEST_F(PasswordCheckTest, ThreeWrongEntriesEndAfterTheThirdMessage) {
  EXPECT_FALSE(Run({String("a"), String(" wolt"), String("WOLT")}));
  EXPECT_EQ(shows, 3u);
  EXPECT_EQ(Messages(), 3);
}

TEST_F(PasswordCheckTest, CancelEndsSilently) {
  EXPECT_FALSE(Run({std::nullopt}));
  EXPECT_EQ(Messages(), 0);
  EXPECT_FALSE(Run({String("x"), std::nullopt}));
  EXPECT_EQ(shows, 2u);
  EXPECT_EQ(Messages(), 1);
}

TEST_F(PasswordCheckTest, AnotherStoredPasswordReplacesTheProgramsOwn) {
  ASSERT_TRUE(WriteSetting("Common", "PasswordHash", MakePasswordHash("Neu!")));
  EXPECT_FALSE(Run({String("wolt"), String("neu!"), String("Neu! ")}));
  EXPECT_TRUE(Run({String("Neu!")}));
}

TEST_F(PasswordCheckTest, ADamagedStoredHashRefusesEveryEntryAndSaysWhy) {
  const String hash = MakePasswordHash("Neu!");
  for (const String& damaged : {hash.substr(0, hash.size() / 2), String("wolt"), hash + "$"}) {
    presenter.ClearRequests();
    ASSERT_TRUE(WriteSetting("Common", "PasswordHash", damaged));
    EXPECT_FALSE(Run({String("Neu!"), String("wolt"), String(damaged)})) << damaged;
    EXPECT_EQ(shows, 3u);
    EXPECT_EQ(Messages(DamagedPasswordMessage()), 3) << damaged;
  }
  EXPECT_NE(DamagedPasswordMessage().find("PasswordHash in [Common] der Datei " + SettingsFileName()), String::npos)
      << DamagedPasswordMessage();
}

}  // namespace
