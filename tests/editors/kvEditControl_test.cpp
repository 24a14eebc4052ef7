// The edit control stand-alone on a shown form, driven by the platform's key
// and mouse input: change events, the clear and click keys, Enter, Escape,
// validation, locked value changes, buttons and the repository item.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editors/kvEdit.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

// An editor kind whose properties validate, compare values and may reload.
class TTestEditProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TTestEditProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  bool Reload = false;
  bool CanValidate() override { return true; }
  bool CanCompareEditValue() override { return true; }
  bool CanReloadWhileEditing() override { return Reload; }
};
IMPLEMENT_CLASS(TTestEditProperties)

// Its editor keeps a text that typed characters extend.
class TTestEdit : public TkvCustomEdit {
  DECLARE_CLASS(TTestEdit, TkvCustomEdit)
 public:
  TTestEdit(TComponent* AOwner, bool AIsInplace = false)
      : TkvCustomEdit(AOwner, AIsInplace, TTestEditProperties::StaticClass()) {}
  TTestEditProperties* TestProperties() const { return static_cast<TTestEditProperties*>(Properties()); }
  String Text;
  int SelectAlls = 0;
  std::vector<String> Log;
  String GetInnerEditText() override { return Text; }
  void UpdateInnerEditValue(const Variant& AValue) override { Text = VarToStr(AValue); }
  void SynchronizeDisplayValue() override { Text = VarToStr(EditValue()); }
  void SelectAll() override { ++SelectAlls; }
  void DoButtonDown(Integer AIndex) override { Log.push_back("down " + IntToStr(AIndex)); }
  void DoButtonUp(Integer AIndex) override { Log.push_back("up " + IntToStr(AIndex)); }
  using TkvCustomEdit::IsActivationKey;

 protected:
  void DoEditKeyPress(WideChar& Key) override {
    if (!CheckKeyPress(Key) || Key < 32) return;
    TFlagScopeUser scope(fUserAction);
    if (!DoEditing()) return;
    Text += static_cast<char>(Key);
    SetModified(true);
    Key = 0;
  }

 private:
  struct TFlagScopeUser {
    bool& Flag;
    explicit TFlagScopeUser(bool& f) : Flag(f) { Flag = true; }
    ~TFlagScopeUser() { Flag = false; }
  };
};
IMPLEMENT_CLASS(TTestEdit)

class TOtherKindProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TOtherKindProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
};
IMPLEMENT_CLASS(TOtherKindProperties)

class TOtherKindItem : public TkvEditRepositoryItem {
  DECLARE_CLASS(TOtherKindItem, TkvEditRepositoryItem)
 public:
  explicit TOtherKindItem(TComponent* AOwner) : TkvEditRepositoryItem(AOwner, TOtherKindProperties::StaticClass()) {}
};
IMPLEMENT_CLASS(TOtherKindItem)

class TTestItem : public TkvEditRepositoryItem {
  DECLARE_CLASS(TTestItem, TkvEditRepositoryItem)
 public:
  explicit TTestItem(TComponent* AOwner) : TkvEditRepositoryItem(AOwner, TTestEditProperties::StaticClass()) {}
};
IMPLEMENT_CLASS(TTestItem)

class EditControlTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Edit = new TTestEdit(Form);
    Edit->SetBounds(10, 10, 150, 24);
    Edit->SetParent(Form);
    Edit->Properties()->SetOnChange(TNotifyEvent::Function([this](TObject*) { ++Changes; }, &Changes));
    Edit->Properties()->SetOnEditValueChanged(
        TNotifyEvent::Function([this](TObject*) { ++ValueChanges; }, &ValueChanges));
    ShowForm();
    Edit->SetFocus();
    Pump();
  }
  void Type(char c) { Key(static_cast<Word>(toupper(c)), String(1, c)); }

  TTestEdit* Edit = nullptr;
  int Changes = 0, ValueChanges = 0;
};

}  // namespace

TEST(EditControlClasses, TheEditorIsThePropertiesContainerClass) {
  TkvCustomEditProperties properties(nullptr);
  EXPECT_EQ(properties.GetContainerClass(), TkvCustomEdit::StaticClass());
  TTestEdit edit(nullptr);
  EXPECT_EQ(edit.Properties()->ClassType(), TTestEditProperties::StaticClass());
  EXPECT_TRUE(VarIsNull(edit.EditValue()));
  // A stand-alone editor's properties take their defaults from its binding.
  EXPECT_EQ(edit.Properties()->DefaultValuesProvider(), edit.DataBinding()->Provider());
  TTestEdit inplace(nullptr, true);
  EXPECT_TRUE(inplace.IsInplace());
  EXPECT_EQ(inplace.Properties()->DefaultValuesProvider(), nullptr);
  // An empty modified-state stack is left alone.
  inplace.PopModifiedState();
  EXPECT_FALSE(inplace.Modified());
}

TEST_F(EditControlTest, ChangeEventsFireOnceAfterTheLockAndNeverForLockedValues) {
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant("a"));
  Edit->SetEditValue(Variant("b"));
  EXPECT_EQ(Changes, 0);
  Edit->LockChangeEvents(false);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 1);
  Edit->SetEditValue(Variant("b"));  // unchanged
  EXPECT_EQ(Changes, 1);
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant("c"));
  Edit->LockChangeEvents(false, false);  // released without firing
  EXPECT_EQ(Changes, 1);

  Edit->LockValueChanges(true);
  Edit->SetEditValue(Variant("ignored"));
  EXPECT_EQ(VarToStr(Edit->EditValue()), "c");
  Edit->LockValueChanges(false);
  Edit->LockValueChanges(false);  // never below zero
  Edit->SetEditValue(Variant("d"));
  EXPECT_EQ(VarToStr(Edit->EditValue()), "d");
  EXPECT_FALSE(Edit->Modified()) << "a programmatic change is not the user's";
}

TEST_F(EditControlTest, TheClearKeyEmptiesTheValueOnceValidated) {
  Edit->Properties()->SetClearKey(ShortCut(VK_DELETE, TShiftState{ssCtrl}));
  Edit->SetEditValue(Variant("x"));
  Changes = ValueChanges = 0;
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 1);
  EXPECT_TRUE(Edit->IsEditValidated());
  EXPECT_TRUE(Edit->Modified());
}

TEST_F(EditControlTest, EnterValidatesWithValidateOnEnterAndPassesOnWithout) {
  struct Case {
    bool ValidateOnEnter;
    bool Validated;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    Edit->Properties()->SetValidateOnEnter(c.ValidateOnEnter);
    int validations = 0;
    Edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [&](TObject*, Variant&, String&, bool&) { ++validations; }, &validations));
    Type('q');
    ASSERT_TRUE(Edit->Modified());
    Key(VK_RETURN, "\r");
    EXPECT_EQ(Edit->IsEditValidated(), c.Validated) << c.ValidateOnEnter;
    EXPECT_EQ(validations, c.Validated ? 1 : 0);
  }
}

TEST_F(EditControlTest, EscapeRevertsAnEditorThatCanReloadAndSwallowsItsCharacter) {
  int presses = 0;
  Edit->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar& k) { presses += k == 27; }, &presses));
  struct Case {
    bool Reload;
    String Text;
    int Presses;
  } cases[] = {{false, "startz", 1}, {true, "start", 0}};
  for (const Case& c : cases) {
    presses = 0;
    Edit->TestProperties()->Reload = c.Reload;
    Edit->SetEditValue(Variant("start"));
    // Entering again keeps the value to return to.
    Form->ActiveControl() == Edit ? (void)0 : Edit->SetFocus();
    Edit->Perform(CM_ENTER, 0, 0);
    Type('z');
    Key(VK_ESCAPE, "\x1b");
    EXPECT_EQ(Edit->Text, c.Text) << c.Reload;
    EXPECT_EQ(presses, c.Presses) << c.Reload;
  }
}

TEST_F(EditControlTest, TheValidateHandlerDecidesWhatIsRaised) {
  struct Case {
    const char* Name;
    bool Error;
    bool ClearText;
    const char* Text;  // nullptr: nothing raised
  } cases[] = {
      {"no error", false, false, nullptr},
      {"error, default text", true, false, "Invalid input value. Use escape key to abandon changes"},
      {"error, own text", true, false, "Zu lang"},
      {"error, text cleared", true, true, nullptr},
  };
  for (const Case& c : cases) {
    Edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [&](TObject*, Variant&, String& text, bool& error) {
          error = c.Error;
          if (c.ClearText) text.clear();
          else if (String(c.Text ? c.Text : "") == "Zu lang") text = "Zu lang";
        },
        &c));
    Edit->SetEditValue(Variant("v"));
    Type('w');
    const int selects = Edit->SelectAlls;
    if (c.Text) {
      try {
        Edit->ValidateEdit(true);
        ADD_FAILURE() << c.Name;
      } catch (const EkvEditValidationError& e) {
        EXPECT_EQ(String(e.Message()), c.Text) << c.Name;
      }
    } else {
      EXPECT_EQ(Edit->ValidateEdit(true), !c.Error) << c.Name;
    }
    EXPECT_EQ(Edit->SelectAlls > selects, c.Error) << c.Name;
    EXPECT_TRUE(Edit->Focused()) << c.Name;
  }
}

TEST_F(EditControlTest, ARepositoryItemOfAnotherKindIsRefused) {
  TTestItem item(nullptr);
  Edit->SetRepositoryItem(&item);
  EXPECT_EQ(Edit->ActiveProperties(), item.Properties());
  TOtherKindItem other(nullptr);
  try {
    Edit->SetRepositoryItem(&other);
    ADD_FAILURE();
  } catch (const EkvEditError& e) {
    EXPECT_EQ(String(e.Message()), "The repository item is not acceptable");
  }
  EXPECT_EQ(Edit->RepositoryItem(), &item);
  // The item's changes and its events reach the editor.
  int itemChanges = 0;
  item.Properties()->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++itemChanges; }, &itemChanges));
  Edit->SetEditValue(Variant("via item"));
  EXPECT_EQ(itemChanges, 1);
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditControlTest, TheItemGoingLeavesTheEditorWithItsOwnProperties) {
  auto item = std::make_unique<TTestItem>(nullptr);
  Edit->SetRepositoryItem(item.get());
  item.reset();
  EXPECT_EQ(Edit->RepositoryItem(), nullptr);
  EXPECT_EQ(Edit->ActiveProperties(), Edit->Properties());
  Edit->Properties()->SetReadOnly(true);
  EXPECT_TRUE(Edit->IsEffectiveReadOnly());
}

TEST_F(EditControlTest, TheClickKeyAndAButtonReachOnButtonClick) {
  TkvEditButton* button = Edit->Properties()->Buttons()->Add();
  button->SetDefault(true);
  std::vector<Integer> clicks;
  Edit->Properties()->SetOnButtonClick(
      TkvEditButtonClickEvent::Function([&](TObject*, Integer index) { clicks.push_back(index); }, &clicks));
  Pump();
  Edit->RefreshIfPossible();
  TkvCustomEditViewInfo* viewInfo = Edit->EditViewInfo();
  ASSERT_NE(viewInfo, nullptr);
  ASSERT_EQ(viewInfo->ButtonsInfo.size(), 1u);
  KeyWith(VK_CONTROL, VK_RETURN);
  EXPECT_EQ(clicks, std::vector<Integer>{0});

  // A press on the button, a drag out of it and a release elsewhere: up alone.
  const TRect b = viewInfo->ButtonsInfo[0]->Bounds;
  const TPoint on = ScreenOf(Edit, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  MoveTo(on);
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  EXPECT_EQ(Edit->Log, std::vector<String>{"down 0"});
  const TPoint away = ScreenOf(Edit, 5, 5);
  MoveTo(away);
  InputMouseButton(away, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(Edit->Log, (std::vector<String>{"down 0", "up 0"}));
  EXPECT_EQ(clicks.size(), 1u);
  // A whole click on it: down, up and the click.
  Click(on);
  EXPECT_EQ(Edit->Log.back(), "up 0");
  EXPECT_EQ(clicks.size(), 2u);
}
