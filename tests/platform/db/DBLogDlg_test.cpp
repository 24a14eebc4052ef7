// The login dialog as a real modal form, answered through the scripted presenter.
#include "platform/db/DBLogDlg.h"
#include "platform/db/DbLogin.h"
#include "platform/db/DBTables.h"
#include "FbTestDatabase.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "tests/support/HeadlessGui.h"

namespace {

class LoginDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartHeadlessGui("db_tests");
  }
  void SetUp() override { SetDialogPresenter(&Presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }

  template <class T>
  static T* Find(TCustomForm* form, const char* name) {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    if (!c) throw Exception(String("no control ") + name);
    return c;
  }

  TScriptedPresenter Presenter;
};

TEST_F(LoginDialogTest, OkTakesWhatWasTypedIntoTheForm) {
  EXPECT_EQ(GetLoginDialogProc(), &LoginDialogForm) << "the form is the default prompt";
  String caption, shownUser;
  char32_t mask = 0;
  bool passwordActive = false;
  Presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* user = Find<TEdit>(form, "edUserName");
    auto* pass = Find<TEdit>(form, "edPassword");
    caption = form->Text();
    shownUser = user->Text();
    mask = pass->PasswordChar();
    passwordActive = form->ActiveControl() == pass;
    user->SetText("anna");
    pass->SetText("geheim");
    Find<TButton>(form, "btOK")->Click();
  });
  String user = "SYSDBA", password = "alt";
  EXPECT_TRUE(LoginDialog("_DataBase_", user, password));
  EXPECT_EQ(caption, "Datenbank-Anmeldung");
  EXPECT_EQ(shownUser, "SYSDBA");
  EXPECT_EQ(mask, U'*') << "the password is never shown";
  EXPECT_TRUE(passwordActive) << "a known user name needs only the password";
  EXPECT_EQ(user, "anna");
  EXPECT_EQ(password, "geheim");
}

TEST_F(LoginDialogTest, CancelLeavesTheCredentialsAsTheyWere) {
  Presenter.SetOnModalForm([&](TCustomForm* form) {
    Find<TEdit>(form, "edUserName")->SetText("jemand");
    Find<TButton>(form, "btCancel")->Click();
  });
  String user = "SYSDBA", password = "alt";
  EXPECT_FALSE(LoginDialogForm("_DataBase_", user, password));
  EXPECT_EQ(user, "SYSDBA");
  EXPECT_EQ(password, "alt");
}

TEST_F(LoginDialogTest, ARefusedPasswordIsAskedForOnTheServer) {
  if (RemotePrefix().empty()) GTEST_SKIP() << "KORVADA_FB_REMOTE is not set: run through scripts/test for the server";
  TTempFolder folder;
  String file = RemotePrefix() + folder.File("login.fdb");
  {
    TDbConnectParams p;
    p.Database = file;
    p.UserName = RemoteUser();
    p.Password = RemotePassword();
    auto c = FirebirdDriver().CreateDatabase(p);
    ExecuteScript(*c, {"create table R (A varchar(10))", "insert into R values ('fern')"});
  }
  int shown = 0;
  Presenter.SetOnModalForm([&](TCustomForm* form) {
    ++shown;
    Find<TEdit>(form, "edPassword")->SetText(RemotePassword());
    Find<TButton>(form, "btOK")->Click();
  });
  TDatabase db(nullptr);
  db.SetDatabaseName("login");
  db.SetDriverName("INTRBASE");
  db.Params()->Add("SERVER NAME=" + file);
  db.Params()->Add("USER NAME=" + RemoteUser());
  db.Params()->Add("PASSWORD=falsch");
  db.SetLoginPrompt(true);
  db.Open();
  EXPECT_EQ(shown, 1);
  TQuery q(nullptr);
  q.SetDatabaseName("login");
  q.SQL()->SetText("select A from R");
  q.Open();
  EXPECT_EQ(q.FieldByName("A")->AsString(), "fern");
}

}  // namespace
