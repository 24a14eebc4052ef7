// Actions and their links: a control takes a custom action's settings when
// the action is set and whenever a linked setting changes, a click runs the
// action, and a control or link outlives an action that goes.
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/StdCtrls.h"

namespace {

class ActnListTest : public WinTest {};

// A control whose link reports the checks it is told of.
class TCheckedLink : public TWinControlActionLink {
  DECLARE_CLASS(TCheckedLink, TWinControlActionLink)
 public:
  using TWinControlActionLink::TWinControlActionLink;
  void SetChecked(bool Value) override { Told.push_back(Value); }
  std::vector<bool> Told;
};
IMPLEMENT_CLASS(TCheckedLink)

class TActionProbe : public TButton {
 public:
  using TButton::TButton;
  TCheckedLink* Link() const { return static_cast<TCheckedLink*>(ActionLink()); }
  std::vector<std::pair<TObject*, bool>> Changes;

 protected:
  TControlActionLinkClass GetActionLinkClass() const override { return TCheckedLink::StaticClass(); }
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    Changes.emplace_back(Sender, CheckDefaults);
    TButton::ActionChange(Sender, CheckDefaults);
  }
};

TEST_F(ActnListTest, AControlTakesTheActionsSettingsAndFollowsTheLinkedOnes) {
  auto* action = new TAction(Form);
  action->SetCaption("&Speichern");
  action->SetHint("Speichert");
  action->SetEnabled(false);
  auto* button = new TActionProbe(Form);
  button->SetParent(Form);
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), "&Speichern");
  EXPECT_EQ(button->Hint(), "Speichert");
  EXPECT_FALSE(button->Enabled());
  ASSERT_FALSE(button->Changes.empty());
  EXPECT_EQ(button->Changes.back(), std::make_pair(static_cast<TObject*>(action), false));
  ASSERT_NE(button->Link(), nullptr);

  // A caption of the control's own is no longer linked: the action's change passes it by.
  button->SetCaption("Eigen");
  button->Changes.clear();
  action->SetCaption("Neu");
  EXPECT_EQ(button->Changes.size(), 1u) << "every change of the action is heard";
  // ActionChange of the base takes the action's values again (CheckDefaults is False).
  EXPECT_EQ(button->Caption(), "Neu");

  action->SetChecked(true);
  action->SetChecked(true);
  EXPECT_EQ(button->Link()->Told, std::vector<bool>{true}) << "the link hears a check before it is stored";
}

TEST_F(ActnListTest, AClickRunsTheActionUnlessTheControlHasAnOnClickOfItsOwn) {
  auto* action = new TAction(Form);
  int executed = 0, clicked = 0;
  action->SetOnExecute(TNotifyEvent::Function([&](TObject*) { ++executed; }, &executed));
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetAction(action);
  button->Perform(BM_CLICK);
  EXPECT_EQ(executed, 1) << "the action's OnExecute became the click";
  button->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicked; }, &clicked));
  button->Perform(BM_CLICK);
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(clicked, 1);
  // A disabled action runs nothing.
  button->SetOnClick(action->OnExecute());
  action->SetEnabled(false);
  button->SetEnabled(true);
  button->Perform(BM_CLICK);
  EXPECT_EQ(executed, 1);
}

TEST_F(ActnListTest, AnActionThatGoesLeavesItsControlsAndAControlThatGoesLeavesItsAction) {
  auto* action = new TAction(Form);
  auto* list = new TActionList(Form);
  auto* images = new TImageList(Form);
  list->SetImages(images);
  action->SetActionList(list);
  EXPECT_EQ(list->ActionCount(), 1);
  auto* a = new TButton(Form);
  auto* b = new TButton(Form);
  a->SetAction(action);
  b->SetAction(action);
  EXPECT_EQ(action->ClientCount(), 2);
  delete b;
  EXPECT_EQ(action->ClientCount(), 1);
  delete images;
  EXPECT_EQ(list->Images(), nullptr);
  delete action;
  EXPECT_EQ(a->Action(), nullptr);
  EXPECT_EQ(list->ActionCount(), 0);
  a->Perform(BM_CLICK);  // nothing left to run
}

}  // namespace
