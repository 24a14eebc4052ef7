// The edit control stand-alone on a shown form, driven by the platform's key
// and mouse input: change events, the clear and click keys, Enter, Escape,
// validation, locked value changes, buttons and the repository item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "editors/kvDropDownEdit.h"
#include "editors/kvEdit.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"
#include "tests/editors/EditKindFixtures.h"

namespace {

// An editor kind whose properties validate, compare values and may reload.
class TTestEditProperties : public TLineEditProperties {
  DECLARE_CLASS(TTestEditProperties, TLineEditProperties)
 public:
  using TLineEditProperties::TLineEditProperties;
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
  TTestEdit(TComponent* AOwner, bool AIsInplace = false,
            TkvEditDataBindingClass ABindingClass = TkvEditDataBinding::StaticClass())
      : TkvCustomEdit(AOwner, AIsInplace, TTestEditProperties::StaticClass(), ABindingClass) {}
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
  void CopyToClipboard() override { Log.push_back(UserAction() ? "copy by user" : "copy"); }
  void CutToClipboard() override { Log.push_back(UserAction() ? "cut by user" : "cut"); }
  void PasteFromClipboard() override { Log.push_back(UserAction() ? "paste by user" : "paste"); }
  using TkvCustomEdit::IsActivationKey;
  using TkvCustomEdit::UpdateViewInfo;
  using TkvCustomEdit::DefineProperties;
  std::vector<String> ItemHooks;
  Variant InternalGetEditingValue() override { return Variant(Text); }
  void RepositoryItemAssigning() override { ItemHooks.push_back("assigning"); }
  void RepositoryItemAssigned() override { ItemHooks.push_back("assigned"); }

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

// Editors sharing an item's properties: the properties take their defaults
// from the editor that asked for them last.
TEST_F(EditControlTest, SharedItemPropertiesTakeTheDefaultsOfTheEditorThatAskedLast) {
  TTestItem item(nullptr);
  auto* second = new TTestEdit(Form);
  second->SetBounds(10, 40, 150, 24);
  second->SetParent(Form);
  Edit->SetRepositoryItem(&item);
  second->SetRepositoryItem(&item);
  const struct {
    TTestEdit* asking;
  } steps[] = {{Edit}, {second}, {Edit}, {second}};
  int step = 0;
  for (const auto& s : steps) {
    ASSERT_EQ(s.asking->ActiveProperties(), item.Properties());
    EXPECT_EQ(item.Properties()->DefaultValuesProvider(), s.asking->DataBinding()->Provider()) << "step " << step++;
  }
  delete second;
  EXPECT_EQ(item.Properties()->DefaultValuesProvider(), nullptr) << "a provider that goes leaves its users";
  EXPECT_EQ(Edit->ActiveProperties()->DefaultValuesProvider(), Edit->DataBinding()->Provider());
  Edit->SetRepositoryItem(nullptr);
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

// The clear or click key, and whether a validate handler is there: the
// editor's own properties or its repository item's.
TEST_F(EditControlTest, TheClearOrClickKeyAndTheValidateHandlerAreAskedOfTheActiveProperties) {
  TkvEditButton* button = Edit->Properties()->Buttons()->Add();
  const TShortCut ctrlDelete = ShortCut(VK_DELETE, TShiftState{ssCtrl});
  const struct {
    TShortCut clearKey;
    bool defaultButton;
    Word key;
    TShiftState shift;
    bool clearOrClick;
  } keys[] = {
      {0, false, VK_DELETE, TShiftState{ssCtrl}, false},
      {ctrlDelete, false, VK_DELETE, TShiftState{ssCtrl}, true},
      {ctrlDelete, false, VK_DELETE, TShiftState{}, false},
      {0, true, VK_RETURN, TShiftState{ssCtrl}, true},   // the click key with a default button
      {0, false, VK_RETURN, TShiftState{ssCtrl}, false},  // none without one
  };
  int row = 0;
  for (const auto& k : keys) {
    Edit->Properties()->SetClearKey(k.clearKey);
    button->SetDefault(k.defaultButton);
    EXPECT_EQ(Edit->IsClearOrClickKey(k.key, k.shift), k.clearOrClick) << "row " << row++;
  }

  TTestItem item(nullptr);
  const auto handler = TkvEditValidateEvent::Function([](TObject*, Variant&, String&, bool&) {}, &item);
  const struct {
    const char* what;
    bool own, item, answer;
  } handlers[] = {
      {"none", false, false, false}, {"the own properties'", true, false, true}, {"the item's", false, true, true}};
  for (const auto& h : handlers) {
    Edit->SetRepositoryItem(nullptr);
    Edit->Properties()->SetOnValidate(h.own ? handler : TkvEditValidateEvent());
    item.Properties()->SetOnValidate(h.item ? handler : TkvEditValidateEvent());
    Edit->SetRepositoryItem(&item);
    EXPECT_EQ(Edit->HasOnValidate(), h.answer) << h.what;
  }
  Edit->SetRepositoryItem(nullptr);
}

// The view info laid out at the cursor finds the button under it hot again.
TEST_F(EditControlTest, TheViewInfoIsLaidOutAgainAtTheCursor) {
  Edit->Properties()->Buttons()->Add();
  Pump();
  Edit->RefreshIfPossible();
  const TRect b = Edit->EditViewInfo()->ButtonsInfo[0]->Bounds;
  MoveTo(ScreenOf(Edit, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  Edit->UpdateViewInfo(TPoint(-1, -1), mbcNone, TShiftState{}, false);
  ASSERT_EQ(Edit->EditViewInfo()->HotButtonIndex, -1);
  Edit->CalculateViewInfoByCursor();
  EXPECT_EQ(Edit->EditViewInfo()->HotButtonIndex, 0);
  MoveTo(ScreenOf(Form, 5, 280));
}


// ---------------------------------------------------------------------------
// In place: a host following the activation protocol
// ---------------------------------------------------------------------------

namespace {

class TInplaceProperties : public TTestEditProperties {
  DECLARE_CLASS(TInplaceProperties, TTestEditProperties)
 public:
  using TTestEditProperties::TTestEditProperties;
  TClass GetContainerClass() const override;
};
IMPLEMENT_CLASS(TInplaceProperties)

// Its editor keeps edit data and counts double clicks.
class TInplaceData : public TkvCustomEditData {
  DECLARE_CLASS(TInplaceData, TkvCustomEditData)
 public:
  using TkvCustomEditData::TkvCustomEditData;
  int Initializations = 0;
};
IMPLEMENT_CLASS(TInplaceData)

class TInplaceEdit : public TTestEdit {
  DECLARE_CLASS(TInplaceEdit, TTestEdit)
 public:
  TInplaceEdit(TComponent* AOwner, bool AIsInplace) : TTestEdit(AOwner, AIsInplace) {}
  int DoubleClicks = 0;
  TShiftState DownShift;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    DownShift = Shift;
    TTestEdit::MouseDown(Button, Shift, X, Y);
  }
  void DblClick() override {
    ++DoubleClicks;
    TTestEdit::DblClick();
  }
  TkvCustomEditData* CreateEditData() override { return new TInplaceData(this); }
  void InitializeEditData(TkvCustomEditData* AData) override { ++static_cast<TInplaceData*>(AData)->Initializations; }
};
IMPLEMENT_CLASS(TInplaceEdit)

TClass TInplaceProperties::GetContainerClass() const { return TInplaceEdit::StaticClass(); }

// A kind whose editor tells of a change whenever its settings change.
class TChangingInplaceEdit : public TInplaceEdit {
  DECLARE_CLASS(TChangingInplaceEdit, TInplaceEdit)
 public:
  TChangingInplaceEdit(TComponent* AOwner, bool AIsInplace) : TInplaceEdit(AOwner, AIsInplace) {}

 protected:
  void PropertiesChanged(TObject* Sender) override {
    TInplaceEdit::PropertiesChanged(Sender);
    FireChange();
  }
};
IMPLEMENT_CLASS(TChangingInplaceEdit)

class TChangingInplaceProperties : public TInplaceProperties {
  DECLARE_CLASS(TChangingInplaceProperties, TInplaceProperties)
 public:
  using TInplaceProperties::TInplaceProperties;
  TClass GetContainerClass() const override { return TChangingInplaceEdit::StaticClass(); }
};
IMPLEMENT_CLASS(TChangingInplaceProperties)

class InplaceTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    ShowForm();
  }
  void TearDown() override {
    List.reset();
    delete Data;
    ContainerWindowTest::TearDown();
  }
  // Show: the editor over a cell with the cell's value loaded.
  TInplaceEdit* Show(TkvCustomEditProperties* AProperties, const Variant& AValue) {
    auto* edit = static_cast<TInplaceEdit*>(List->GetEdit(AProperties));
    edit->SetParent(Form);
    edit->SetBounds(20, 20, 120, 22);
    edit->LockChangeEvents(true);
    edit->SetEditValue(AValue);
    edit->LockChangeEvents(false, false);
    edit->SelectAll();
    return edit;
  }
  void Hide(TkvCustomEdit* AEdit) {
    AEdit->SetParent(nullptr);
    AEdit->SetRepositoryItem(nullptr);
  }

  std::unique_ptr<TkvInplaceEditList> List = std::make_unique<TkvInplaceEditList>();
  TkvCustomEditData* Data = nullptr;
};

}  // namespace

TEST_F(InplaceTest, ActivatedByCallByCharacterAndByClick) {
  TInplaceProperties column(nullptr);
  int changes = 0;
  column.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  TInplaceEdit* edit = Show(&column, Variant("cell"));
  EXPECT_EQ(changes, 0) << "loading the value fires nothing";
  EXPECT_EQ(edit->ClassType(), TInplaceEdit::StaticClass());
  EXPECT_TRUE(edit->IsInplace());
  EXPECT_FALSE(edit->Visible());

  // By call: the data made on first use and initialised.
  edit->Activate(Data);
  ASSERT_NE(Data, nullptr);
  EXPECT_EQ(static_cast<TInplaceData*>(Data)->Initializations, 1);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  ASSERT_TRUE(edit->Deactivate());
  Hide(edit);

  // By a typed character: it reaches the editor.
  edit = Show(&column, Variant("ab"));
  edit->ActivateByKey('c', Data);
  Pump();
  EXPECT_EQ(edit->Text, "abc");
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  ASSERT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(edit->ReadEditValue()), "ab") << "the base keeps its edit value; a kind parses its text";
  ASSERT_TRUE(edit->Deactivate());
  Hide(edit);

  // By a click, and a second one within the double-click time.
  edit = Show(&column, Variant("x"));
  edit->ActivateByMouse(TShiftState{ssLeft}, 30, 25, Data);
  EXPECT_TRUE(edit->DoubleClickTimer()->Enabled());
  Clock.Advance(GetDoubleClickTime() / 2);
  Pump();
  Click(ScreenOf(edit, 10, 5));
  EXPECT_EQ(edit->DoubleClicks, 1);
  // Past the double-click time a press is a single one.
  edit->ActivateByMouse(TShiftState{ssLeft}, 30, 25, Data);
  Clock.Advance(GetDoubleClickTime() + 50);
  Pump();
  Click(ScreenOf(edit, 10, 5));
  EXPECT_EQ(edit->DoubleClicks, 1);
  EXPECT_EQ(static_cast<TInplaceData*>(Data)->Initializations, 1);
  ASSERT_TRUE(edit->Deactivate());
  Hide(edit);
}

// A click that activates an in-place editor reaches it with the keys held.
TEST_F(InplaceTest, AClickThatActivatesHandsOnTheKeysHeld) {
  TInplaceProperties column(nullptr);
  const struct {
    TShiftState shift;
    bool shiftHeld, ctrlHeld;
  } cases[] = {{TShiftState{ssLeft}, false, false},
               {TShiftState{ssLeft, ssShift}, true, false},
               {TShiftState{ssLeft, ssCtrl}, false, true}};
  for (const auto& c : cases) {
    TInplaceEdit* edit = Show(&column, Variant("x"));
    edit->DownShift = TShiftState{};
    edit->ActivateByMouse(c.shift, 30, 25, Data);
    EXPECT_TRUE(edit->DownShift.Contains(ssLeft));
    EXPECT_EQ(edit->DownShift.Contains(ssShift), c.shiftHeld);
    EXPECT_EQ(edit->DownShift.Contains(ssCtrl), c.ctrlHeld);
    ReleaseCapture();
    ASSERT_TRUE(edit->Deactivate());
    Hide(edit);
  }
}

TEST_F(InplaceTest, ADeactivationThatRaisesKeepsTheEditorShown) {
  TInplaceProperties column(nullptr);
  column.SetOnValidate(TkvEditValidateEvent::Function(
      [](TObject*, Variant&, String& text, bool& error) {
        error = true;
        text = "Wert ungültig";
      },
      &column));
  TInplaceEdit* edit = Show(&column, Variant("v"));
  edit->ActivateByKey('!', Data);
  Pump();
  EXPECT_THROW(edit->Deactivate(), EkvEditValidationError);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Parent(), Form);
  column.SetOnValidate(TkvEditValidateEvent());
  List->GetEdit(&column);
  EXPECT_TRUE(edit->Deactivate());
  Hide(edit);
}

// An in-place editor made by the list never follows the default edit style
// controller, whatever that controller has assigned; a stand-alone one does.
TEST_F(InplaceTest, AnInplaceEditorKeepsItsDefaultsUnderAnAssignedDefaultController) {
  using enum TkvEditButtonStyle;
  TkvEditStyle* normal = GetDefaultEditStyleController()->Style();
  normal->SetButtonStyle(btsFlat);
  normal->SetColor(clRed);
  GetDefaultEditStyleController()->StyleHot()->SetButtonStyle(btsHotFlat);
  TInplaceProperties column(nullptr);
  TkvCustomEdit* edit = Show(&column, Variant("cell"));
  ASSERT_TRUE(edit->IsInplace());
  auto* style = static_cast<TkvEditStyle*>(edit->GetStyle());
  EXPECT_EQ(style->GetControllerInForce(), nullptr);
  EXPECT_EQ(style->ButtonStyle(), btsDefault);
  EXPECT_EQ(static_cast<TkvEditStyle*>(edit->GetStyleHot())->ButtonStyle(), btsDefault);
  EXPECT_EQ(style->Color(), clWindow);
  EXPECT_EQ(edit->Color(), clWindow);
  TTestEdit standAlone(Form);
  EXPECT_EQ(static_cast<TkvEditStyle*>(standAlone.GetStyle())->ButtonStyle(), btsFlat) << "a stand-alone editor follows it";
  EXPECT_EQ(standAlone.GetStyle()->Color(), clRed);
  GetDefaultEditStyleController()->StyleHot()->SetAssignedValues(0);
  normal->SetAssignedValues(0);
}

TEST_F(InplaceTest, EditorsAreReusedReassignedAndDisposed) {
  auto first = std::make_unique<TInplaceProperties>(nullptr);
  TInplaceProperties second(nullptr);
  TkvCustomEdit* a = List->GetEdit(first.get());
  TkvCustomEdit* b = List->GetEdit(&second);
  EXPECT_NE(a, b);
  EXPECT_EQ(List->Count(), 2);
  EXPECT_EQ(List->GetEdit(first.get()), a);

  // Settings changed since the last use are assigned again, without events.
  int changes = 0;
  first->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  first->SetReadOnly(true);
  EXPECT_EQ(List->GetEdit(first.get()), a);
  EXPECT_TRUE(a->Properties()->ReadOnly());
  EXPECT_EQ(changes, 0);

  // Properties that die leave their editor for the next of their class.
  first.reset();
  EXPECT_EQ(List->PropertiesOf(0), nullptr);
  TInplaceProperties third(nullptr);
  EXPECT_EQ(List->GetEdit(&third), a);
  EXPECT_EQ(List->Count(), 2);

  // A plain properties object's editor is another class: no takeover.
  TkvCustomEditProperties plain(nullptr);
  TkvCustomEdit* c = List->GetEdit(&plain);
  EXPECT_EQ(c->ClassType(), TkvCustomEdit::StaticClass());
  EXPECT_EQ(List->Count(), 3);

  TInplaceProperties unknown(nullptr);
  List->DisposeEditFor(&unknown);
  EXPECT_EQ(List->Count(), 3);
  List->DisposeEditFor(&second);
  EXPECT_EQ(List->Count(), 2);
  EXPECT_EQ(List->Edits(0), a);
  List->RemoveEntry(-1);
  EXPECT_EQ(List->Count(), 2);
}

// The list assigns a kind's settings again with its change events held and
// dropped: a kind that tells of every settings change fires nothing there.
TEST_F(InplaceTest, TheListReassignsTheSettingsWithoutChangeEvents) {
  TChangingInplaceProperties column(nullptr);
  int changes = 0;
  column.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  TkvCustomEdit* edit = List->GetEdit(&column);
  EXPECT_EQ(changes, 0) << "made and assigned";
  column.SetReadOnly(true);
  EXPECT_EQ(List->GetEdit(&column), edit);
  EXPECT_TRUE(edit->Properties()->ReadOnly());
  EXPECT_EQ(changes, 0) << "assigned again";
  edit->Properties()->SetReadOnly(false);
  EXPECT_EQ(changes, 1) << "outside the list the kind tells of the change";
}

TEST_F(InplaceTest, ClearedEditDataIsInitialisedAtOnceWhenActiveElseAtTheNextActivation) {
  TInplaceProperties column(nullptr);
  TInplaceEdit* edit = Show(&column, Variant(1));
  edit->Activate(Data);
  auto* data = static_cast<TInplaceData*>(Data);
  data->Clear();
  EXPECT_EQ(data->Initializations, 2);
  EXPECT_FALSE(data->Cleared());
  ASSERT_TRUE(edit->Deactivate());
  Hide(edit);

  TkvCustomEditData* other = new TInplaceData(edit);
  other->Clear();
  EXPECT_TRUE(other->Cleared());
  edit = Show(&column, Variant(2));
  edit->Activate(other);
  EXPECT_FALSE(other->Cleared());
  EXPECT_EQ(static_cast<TInplaceData*>(other)->Initializations, 1);
  ASSERT_TRUE(edit->Deactivate());
  Hide(edit);
  // The data forgets its editor when the editor goes.
  List.reset();
  EXPECT_EQ(other->Edit(), nullptr);
  delete other;
}

// ---------------------------------------------------------------------------
// The data binding's call sites
// ---------------------------------------------------------------------------

namespace {

// The defaults of data that a test switches: bound to a source, available.
class TSwitchedProvider : public TkvCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TSwitchedProvider, TkvCustomEditDefaultValuesProvider)
 public:
  bool Bound = false, Available = true;
  bool IsDataSourceBound() override { return Bound; }
  bool IsDataAvailable() override { return Available; }
};
IMPLEMENT_CLASS(TSwitchedProvider)

class TRecordingBinding : public TkvEditDataBinding {
  DECLARE_CLASS(TRecordingBinding, TkvEditDataBinding)
 public:
  explicit TRecordingBinding(TkvCustomEdit* AEdit) : TkvEditDataBinding(AEdit, TSwitchedProvider::StaticClass()) {}
  TSwitchedProvider* Switched() const { return static_cast<TSwitchedProvider*>(Provider()); }
  std::vector<String> Calls;
  bool IsEditing() override { return Note("IsEditing"), TkvEditDataBinding::IsEditing(); }
  bool IsInnerEditModified() override { return Note("IsInnerEditModified"), TkvEditDataBinding::IsInnerEditModified(); }
  void GetStoredValue(Variant& AValue) override {
    Note("GetStoredValue");
    if (StoredText.empty())
      TkvEditDataBinding::GetStoredValue(AValue);
    else
      AValue = Variant(StoredText);
  }
  void DataChanged() override { Note("DataChanged"), TkvEditDataBinding::DataChanged(); }
  bool CanModify() override { return Note("CanModify"), true; }
  void SetStoredValue(const Variant& AValue) override { Note("SetStoredValue " + VarToStr(AValue)); }
  void RefreshDisplayValue() override { Note("RefreshDisplayValue"), TkvEditDataBinding::RefreshDisplayValue(); }
  void UpdateDisplayValue() override { Note("UpdateDisplayValue"); }
  bool TakesActions = false;
  bool ExecuteAction(TBasicAction*) override { return Note("ExecuteAction"), TakesActions; }
  bool UpdateAction(TBasicAction*) override { return Note("UpdateAction"), TakesActions; }
  void Reset() override { Note("Reset"); }
  // With StoredText the data holds a value of its own.
  String StoredText;

 private:
  void Note(const String& ACall) { Calls.push_back(ACall); }
};
IMPLEMENT_CLASS(TRecordingBinding)

class TBoundEdit : public TTestEdit {
  DECLARE_CLASS(TBoundEdit, TTestEdit)
 public:
  explicit TBoundEdit(TComponent* AOwner) : TTestEdit(AOwner, false, TRecordingBinding::StaticClass()) {}
  TRecordingBinding* Binding() const { return static_cast<TRecordingBinding*>(DataBinding()); }
};
IMPLEMENT_CLASS(TBoundEdit)

bool HasInOrder(const std::vector<String>& AAll, const std::vector<String>& AWanted) {
  size_t at = 0;
  for (const String& call : AAll)
    if (at < AWanted.size() && call == AWanted[at]) ++at;
  return at == AWanted.size();
}

}  // namespace

TEST_F(ContainerWindowTest, TheEditorCallsItsBindingAtItsFixedPoints) {
  auto* other = AddContainer(200, 10, 80, 24);
  auto* edit = new TBoundEdit(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetParent(Form);
  edit->TestProperties()->Reload = true;
  edit->Properties()->SetValidateOnEnter(true);
  ShowForm();
  EXPECT_TRUE(edit->DataBinding()->HasData());
  EXPECT_FALSE(edit->DataBinding()->ExecuteAction(nullptr));
  EXPECT_TRUE(edit->DataBinding()->IsDesigningOrNotModified());
  // The binding's kind named its provider; without data the editor is read-only.
  EXPECT_EQ(edit->DataBinding()->GetDefaultValuesProviderClass(), TSwitchedProvider::StaticClass());
  EXPECT_EQ(edit->Properties()->DefaultValuesProvider(), edit->DataBinding()->DefaultValuesProvider());
  EXPECT_FALSE(edit->IsEffectiveReadOnly());
  edit->Binding()->Switched()->Available = false;
  EXPECT_FALSE(edit->DataBinding()->HasData());
  EXPECT_TRUE(edit->IsEffectiveReadOnly());
  edit->Binding()->Switched()->Available = true;
  struct Case {
    const char* What;
    std::function<void()> Do;
    std::vector<String> Calls;
  } cases[] = {
      {"entering", [&] { edit->SetFocus(); Pump(); }, {"RefreshDisplayValue"}},
      {"typing", [&] { Key('A', "a"); }, {"IsEditing", "CanModify"}},
      {"Enter posts", [&] { Key(VK_RETURN, "\r"); }, {"IsInnerEditModified", "SetStoredValue "}},
      {"reverting", [&] { edit->SetModified(true); edit->NotifyDataChanged(); }, {"DataChanged"}},
      {"Escape", [&] { Key('B', "b"); Key(VK_ESCAPE, "\x1b"); }, {"DataChanged"}},
      {"leaving", [&] { Key('C', "c"); other->SetFocus(); Pump(); }, {"IsInnerEditModified", "RefreshDisplayValue"}},
      {"reverting bound",
       [&] {
         edit->Binding()->Switched()->Bound = true;
         edit->SetModified(true);
         edit->NotifyDataChanged();
         edit->Binding()->Switched()->Bound = false;
       },
       {"DataChanged", "GetStoredValue"}},
  };
  for (const Case& c : cases) {
    edit->Binding()->Calls.clear();
    c.Do();
    EXPECT_TRUE(HasInOrder(edit->Binding()->Calls, c.Calls)) << c.What;
  }
  // Posting changed nothing outside the editor: the value stays its own.
  Variant stored;
  edit->DataBinding()->TkvEditDataBinding::GetStoredValue(stored);
  EXPECT_TRUE(VarIsNull(stored));
}

// An action the editor's own handling leaves goes to its binding, whose
// answer is the editor's; one that handles the editor never reaches it.
namespace {

class TMarkedViewInfo : public TkvCustomEditViewInfo {
  DECLARE_CLASS(TMarkedViewInfo, TkvCustomEditViewInfo)
 public:
  using TkvCustomEditViewInfo::TkvCustomEditViewInfo;
};
IMPLEMENT_CLASS(TMarkedViewInfo)

// An editor kind whose construction answers a test chooses (before the parent).
class TAnsweringEdit : public TTestEdit {
  DECLARE_CLASS(TAnsweringEdit, TTestEdit)
 public:
  using TTestEdit::TTestEdit;
  bool Bars = false, Focusable = true, DragImage = false, Transparent = false, MarkedViewInfo = false;
  bool HasScrollBars() override { return Bars; }
  bool MayFocus() override { return Focusable; }
  bool SuppliesDragImage() override { return DragImage; }
  bool IsTransparentBackgroundSupported() const override { return Transparent; }
  TClass GetViewInfoClass() const override {
    return MarkedViewInfo ? TMarkedViewInfo::StaticClass() : TTestEdit::GetViewInfoClass();
  }
};
IMPLEMENT_CLASS(TAnsweringEdit)

}  // namespace

// What an editor kind answers for its construction is heard once it has a
// parent; before that the editor works with its properties' view info.
TEST_F(ContainerWindowTest, TheConstructionOfAnEditorHearsTheKindsAnswers) {
  struct Case {
    const char* what;
    bool bars, focusable, dragImage, transparent, marked;
  } cases[] = {
      {"the base answers", false, true, false, false, false},
      {"scroll bars", true, true, false, false, false},
      {"never focused", false, false, false, false, false},
      {"a drag image", false, true, true, false, false},
      {"a transparent background", false, true, false, true, false},
      {"a view info class", false, true, false, false, true},
  };
  for (const Case& k : cases) {
    auto* edit = new TAnsweringEdit(Form);
    edit->Bars = k.bars;
    edit->Focusable = k.focusable;
    edit->DragImage = k.dragImage;
    edit->Transparent = k.transparent;
    edit->MarkedViewInfo = k.marked;
    ASSERT_NE(edit->EditViewInfo(), nullptr) << k.what << ": usable before the parent";
    EXPECT_EQ(edit->EditViewInfo()->ClassType(), edit->Properties()->GetViewInfoClass()) << k.what;
    EXPECT_EQ(edit->EditViewInfo()->Edit, edit) << k.what;
    edit->SetBounds(10, 10, 150, 24);
    edit->SetParent(Form);
    EXPECT_EQ(edit->HScrollBar() != nullptr, k.bars) << k.what;
    EXPECT_EQ(edit->VScrollBar() != nullptr, k.bars) << k.what;
    EXPECT_EQ(edit->TabStop(), k.focusable) << k.what;
    EXPECT_EQ(edit->ControlStyle().Contains(csDisplayDragImage), k.dragImage) << k.what;
    EXPECT_EQ(edit->ParentColor(), k.transparent) << k.what;
    EXPECT_EQ(edit->Color(), k.transparent ? clLime : clWindow) << k.what;
    EXPECT_EQ(edit->EditViewInfo()->ClassType(),
              k.marked ? TMarkedViewInfo::StaticClass() : edit->Properties()->GetViewInfoClass())
        << k.what;
    EXPECT_EQ(edit->EditViewInfo()->Edit, edit) << k.what;
    ShowForm();
    EXPECT_EQ(edit->HScrollBar() != nullptr, k.bars) << k.what << ", shown";
    delete edit;
  }
}

TEST(EditControlActions, AnUnhandledActionFallsThroughToTheBinding) {
  struct TEditorAction : TBasicAction {
    using TBasicAction::TBasicAction;
    TObject* Target = nullptr;
    int Executed = 0, Updated = 0;
    bool HandlesTarget(TObject* ATarget) override { return ATarget == Target; }
    void ExecuteTarget(TObject*) override { ++Executed; }
    void UpdateTarget(TObject*) override { ++Updated; }
  };
  TBoundEdit edit(nullptr);
  TEditorAction action(nullptr);
  for (bool takes : {false, true}) {
    edit.Binding()->TakesActions = takes;
    edit.Binding()->Calls.clear();
    EXPECT_EQ(edit.ExecuteAction(&action), takes);
    EXPECT_EQ(edit.UpdateAction(&action), takes);
    EXPECT_EQ(edit.Binding()->Calls, (std::vector<String>{"ExecuteAction", "UpdateAction"}));
  }
  action.Target = &edit;
  edit.Binding()->Calls.clear();
  EXPECT_TRUE(edit.ExecuteAction(&action));
  EXPECT_TRUE(edit.UpdateAction(&action));
  EXPECT_TRUE(edit.Binding()->Calls.empty());
  EXPECT_EQ(action.Executed, 1);
  EXPECT_EQ(action.Updated, 1);
  // The base binding takes nothing.
  TTestEdit plain(nullptr);
  EXPECT_FALSE(plain.ExecuteAction(&action));
}

// ---------------------------------------------------------------------------
// An editor freed while it works: the form released from a handler and freed
// by the messages the editor hands on
// ---------------------------------------------------------------------------

namespace {

// A form of its own, released from a handler of its editor.
class FreedEditorTest : public ContainerWindowTest {
 protected:
  void MakeDoomed() {
    Doomed = new TForm(Application);
    DoomedAlive.Reset(Doomed);
    Doomed->SetBorderStyle(bsNone);
    Doomed->SetBounds(100, 100, 300, 120);
    Editor = new TkvTextEdit(Doomed);
    Editor->SetBounds(10, 10, 150, 24);
    Editor->SetParent(Doomed);
    Other = new TEdit(Doomed);
    Other->SetBounds(10, 50, 150, 24);
    Other->SetParent(Doomed);
    Doomed->Show();
    Editor->SetFocus();
    Pump();
  }
  void TearDown() override {
    if (DoomedAlive) delete DoomedAlive.Get();
    Pump();
    ContainerWindowTest::TearDown();
  }
  // An OnValidate that finds an error, clears its text and releases the form.
  void ReleaseOnValidate() {
    Editor->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [this](TObject*, Variant&, String& text, bool& error) {
          error = true;
          text.clear();
          Doomed->Release();
        },
        this));
  }
  void ReleaseAndPump() {
    Doomed->Release();
    Pump();
  }
  TForm* Doomed = nullptr;
  TWeakRef<TForm> DoomedAlive;
  TkvTextEdit* Editor = nullptr;
  TEdit* Other = nullptr;
};

// An editor whose typed characters change its content as an inner edit
// reports it; its click key is called as the keyboard calls it.
class TClickKeyEdit : public TTestEdit {
 public:
  using TTestEdit::TTestEdit;
  using TTestEdit::KeyDown;

 protected:
  void DoEditKeyPress(WideChar& Key) override {
    const TWeakRef<TkvCustomEdit> alive(this);
    TTestEdit::DoEditKeyPress(Key);
    if (alive && Key == 0) ContentChanged();
  }
};

// A combo box whose memory, once freed, stays filled with a pattern until the
// test gives it back: a write into the freed editor shows as a changed byte.
class TWatchedComboBox : public TkvComboBox {
 public:
  using TkvComboBox::TkvComboBox;
  static void operator delete(void* AMemory, size_t ASize) {
    std::memset(AMemory, kFreed, ASize);
    Kept().emplace_back(static_cast<unsigned char*>(AMemory), ASize);
  }
  // Whether no byte of the freed editors changed; their memory goes back.
  static bool UntouchedAfterFree() {
    bool untouched = true;
    for (auto [memory, size] : Kept()) {
      untouched = untouched && std::all_of(memory, memory + size, [](unsigned char b) { return b == kFreed; });
      ::operator delete(memory);
    }
    Kept().clear();
    return untouched;
  }

 private:
  static constexpr unsigned char kFreed = 0xA5;
  static std::vector<std::pair<unsigned char*, size_t>>& Kept() {
    static std::vector<std::pair<unsigned char*, size_t>> kept;
    return kept;
  }
};

}  // namespace

TEST_F(FreedEditorTest, EveryRoadStopsOnceTheEditorDied) {
  enum Road { kEnter, kPostValidating, kLeaving, kChangeHandler, kClickKeyCharacter, kLookupPosting };
  const struct {
    const char* what;
    Road road;
  } roads[] = {
      {"Enter with ValidateOnEnter", kEnter},
      {"PostEditValue validating", kPostValidating},
      {"leaving for another control", kLeaving},
      {"a change handler", kChangeHandler},
      {"a pending character before the click key", kClickKeyCharacter},
      {"a lookup step posting at once", kLookupPosting},
  };
  for (const auto& r : roads) {
    MakeDoomed();
    TWeakRef<TkvCustomEdit> editor(Editor);
    switch (r.road) {
      case kEnter:
        ReleaseOnValidate();
        Editor->Properties()->SetValidateOnEnter(true);
        Key('W', "w");
        Key(VK_RETURN, "\r");
        break;
      case kPostValidating:
        ReleaseOnValidate();
        Key('W', "w");
        Editor->PostEditValue(true);
        break;
      case kLeaving:
        ReleaseOnValidate();
        Key('W', "w");
        Other->SetFocus();
        break;
      case kChangeHandler: {
        auto* changing = new TClickKeyEdit(Doomed);
        changing->SetBounds(10, 80, 150, 24);
        changing->SetParent(Doomed);
        changing->Properties()->SetOnChange(TNotifyEvent::Function([this](TObject*) { ReleaseAndPump(); }, this));
        changing->SetFocus();
        Pump();
        editor.Reset(changing);
        Key('W', "w");
        break;
      }
      case kClickKeyCharacter: {
        auto* clickable = new TClickKeyEdit(Doomed);
        clickable->SetBounds(10, 80, 150, 24);
        clickable->SetParent(Doomed);
        clickable->Properties()->Buttons()->Add()->SetDefault(true);
        int clicks = 0;
        clickable->Properties()->SetOnButtonClick(
            TkvEditButtonClickEvent::Function([&](TObject*, Integer) { ++clicks; }, &clicks));
        clickable->Properties()->SetOnChange(TNotifyEvent::Function([this](TObject*) { ReleaseAndPump(); }, this));
        Pump();
        editor.Reset(clickable);
        PostMessage(clickable->Handle(), WM_CHAR, 'x', 0);
        Word key = VK_RETURN;
        clickable->KeyDown(key, TShiftState{ssCtrl});
        EXPECT_EQ(clicks, 0) << r.what << ": no click on a freed editor";
        break;
      }
      case kLookupPosting: {
        auto* combo = new TWatchedComboBox(Doomed);
        combo->SetBounds(10, 80, 150, 24);
        combo->SetParent(Doomed);
        combo->Properties()->Items()->Add("Anna");
        combo->Properties()->Items()->Add("Berta");
        combo->Properties()->SetImmediatePost(true);
        combo->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
            [this](TObject*, Variant&, String& text, bool& error) {
              error = true;
              text.clear();
              Doomed->Release();
            },
            this));
        combo->SetFocus();
        Pump();
        editor.Reset(combo);
        Key(VK_DOWN);
        break;
      }
    }
    Pump();
    EXPECT_FALSE(editor.Alive()) << r.what;
    EXPECT_FALSE(DoomedAlive.Alive()) << r.what;
    EXPECT_TRUE(TWatchedComboBox::UntouchedAfterFree()) << r.what << ": written into once freed";
  }
}

// Characters typed before the click key reach the editor before its button is clicked.
TEST_F(EditControlTest, ThePendingCharacterReachesTheEditorBeforeTheClickKey) {
  auto* clickable = new TClickKeyEdit(Form);
  clickable->SetBounds(10, 80, 150, 24);
  clickable->SetParent(Form);
  clickable->Properties()->Buttons()->Add()->SetDefault(true);
  String seen = "(no click)";
  clickable->Properties()->SetOnButtonClick(
      TkvEditButtonClickEvent::Function([&](TObject*, Integer) { seen = clickable->Text; }, &seen));
  Pump();
  clickable->SetFocus();
  Pump();
  PostMessage(clickable->Handle(), WM_CHAR, 'x', 0);
  PostMessage(clickable->Handle(), WM_CHAR, 'y', 0);
  Word key = VK_RETURN;
  clickable->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(seen, "xy");
}

TEST_F(EditControlTest, LeavingWithAnInvalidValueKeepsTheFocusAndShowsTheMessage) {
  auto* other = AddContainer(200, 10, 80, 24);
  Edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
      [](TObject*, Variant&, String& text, bool& error) {
        error = true;
        text = "Zu lang";
      },
      &Edit));
  std::vector<String> shown;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception& e) { shown.push_back(e.Message()); }, &shown));
  Type('x');
  other->SetFocus();
  Pump();
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(shown, std::vector<String>{"Zu lang"});
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Edit->Modified());
}

// ---------------------------------------------------------------------------
// The inner edit
// ---------------------------------------------------------------------------

namespace {

// An editor kind whose text lives in an inner platform edit.
class TInnerKindEdit : public TkvCustomEdit {
  DECLARE_CLASS(TInnerKindEdit, TkvCustomEdit)
 public:
  TInnerKindEdit(TComponent* AOwner, bool AIsInplace = false,
                 TComponentClass AInnerClass = TTestInnerEdit::StaticClass())
      : TkvCustomEdit(AOwner, AIsInplace, TTestEditProperties::StaticClass(), TRecordingBinding::StaticClass(),
                      AInnerClass) {}
  TTestInnerEdit* Inner() const { return dynamic_cast<TTestInnerEdit*>(InnerEdit()); }
  TRecordingBinding* Binding() const { return static_cast<TRecordingBinding*>(DataBinding()); }
  String GetInnerEditText() override { return Inner() ? Inner()->Text() : String(); }
  void UpdateInnerEditValue(const Variant& AValue) override { Inner()->SetValue(AValue); }
  void SynchronizeDisplayValue() override {
    if (Inner()) Inner()->SetValue(EditValue());
  }
  std::vector<UINT> SubclassedMessages;
  using TkvCustomEdit::CreateViewData;

 protected:
  void InnerEditWndProc(TMessage& Message) override {
    SubclassedMessages.push_back(Message.Msg);
    TkvCustomEdit::InnerEditWndProc(Message);
  }
};
IMPLEMENT_CLASS(TInnerKindEdit)

// Hands out its inner edit through a helper object.
class TProvidedInnerEdit : public TEdit, public IkvInnerEditHelper {
  DECLARE_CLASS(TProvidedInnerEdit, TEdit)
 public:
  explicit TProvidedInnerEdit(TComponent* AOwner) : TEdit(AOwner), fHelper(new TTestInnerEdit(this)) {}
  IkvCustomInnerEdit* GetHelper() override { return fHelper; }

 private:
  TTestInnerEdit* fHelper;
};
IMPLEMENT_CLASS(TProvidedInnerEdit)

// A component that is no inner edit at all.
class TNoInnerEdit : public TComponent {
  DECLARE_CLASS(TNoInnerEdit, TComponent)
 public:
  using TComponent::TComponent;
};
IMPLEMENT_CLASS(TNoInnerEdit)

}  // namespace

TEST(EditControlInnerEdit, TheKindsClassMakesTheInnerEditAtConstruction) {
  TInnerKindEdit edit(nullptr);
  ASSERT_NE(edit.Inner(), nullptr);
  EXPECT_TRUE(edit.Inner()->PendingWhileMade) << "pending while it is being made";
  EXPECT_FALSE(edit.IsPendingInnerEdit());
  EXPECT_EQ(edit.InnerControl(), edit.Inner());
  EXPECT_EQ(edit.Inner()->Parent(), &edit);
  EXPECT_EQ(edit.Inner()->Owner(), &edit);
  EXPECT_FALSE(edit.Inner()->ParentShowHint());
  std::unique_ptr<TkvCustomEditViewData> viewData(edit.CreateViewData());
  EXPECT_EQ(viewData->InnerEdit, edit.InnerEdit());
  EXPECT_NE(viewData->Edit, nullptr);

  TInnerKindEdit provided(nullptr, false, TProvidedInnerEdit::StaticClass());
  ASSERT_NE(provided.Inner(), nullptr);
  EXPECT_EQ(provided.Inner()->Owner()->ClassType(), TProvidedInnerEdit::StaticClass());

  TTestEdit plain(nullptr);
  EXPECT_EQ(plain.InnerEdit(), nullptr);
  EXPECT_FALSE(plain.IsPendingInnerEdit());

  EXPECT_THROW(TInnerKindEdit(nullptr, false, TNoInnerEdit::StaticClass()), EkvEditError);
}

TEST_F(ContainerWindowTest, TheInnerEditTakesFocusBoundsReadOnlyAndReportsItsChanges) {
  auto* other = AddContainer(200, 10, 80, 24);
  auto* edit = new TInnerKindEdit(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetParent(Form);
  int changes = 0;
  edit->Properties()->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  ShowForm();
  edit->SetFocus();
  Pump();
  EXPECT_TRUE(edit->Inner()->Focused()) << "the editor hands its focus to the inner edit";
  EXPECT_TRUE(edit->HasFocusInForm());
  EXPECT_EQ(edit->Inner()->BoundsRect(), edit->EditViewInfo()->ClientRect);

  // Typing changes the focused editor's content: modified, one change event.
  Key('A', "a");
  EXPECT_EQ(edit->Inner()->Text(), "a");
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(changes, 1);

  // A content change of an unfocused editor asks the binding to show its value again.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(edit->HasFocusInForm());
  edit->Binding()->Calls.clear();
  changes = 0;
  edit->Inner()->SetText("b");
  EXPECT_EQ(edit->Binding()->Calls, std::vector<String>{"UpdateDisplayValue"});
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(changes, 1);

  edit->Properties()->SetReadOnly(true);
  EXPECT_TRUE(edit->Inner()->ReadOnly());
  edit->Properties()->SetReadOnly(false);
  EXPECT_FALSE(edit->Inner()->ReadOnly());
}

// Tab in an editor whose own window holds the focus, with no other control to
// take it: the inner edit takes it.
TEST_F(ContainerWindowTest, TabGivesTheFocusToTheInnerEditWhenNoOtherControlTakesIt) {
  auto* edit = new TInnerKindEdit(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetParent(Form);
  ShowForm();
  edit->Inner()->SetVisible(false);
  ::SetFocus(edit->Handle());
  Pump();
  edit->Inner()->SetVisible(true);
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  Word key = VK_TAB;
  edit->KeyDown(key, TShiftState{});
  Pump();
  EXPECT_EQ(key, 0);
  EXPECT_EQ(GetFocus(), edit->Inner()->Handle());
}

TEST_F(InplaceTest, ActivationByAKeyRunsTheInnerEditsMessagesThroughTheEditorMeanwhile) {
  auto* edit = new TInnerKindEdit(nullptr, true);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->HandleNeeded();
  edit->Inner()->HandleNeeded();
  Pump();
  TkvCustomEditData* data = nullptr;
  edit->ActivateByKey('k', data);
  Pump();
  EXPECT_EQ(edit->Inner()->Text(), "k");
  EXPECT_NE(std::find(edit->SubclassedMessages.begin(), edit->SubclassedMessages.end(), UINT(WM_CHAR)),
            edit->SubclassedMessages.end());
  edit->SubclassedMessages.clear();
  SendMessage(edit->Inner()->Handle(), WM_CHAR, 'l', 0);
  EXPECT_TRUE(edit->SubclassedMessages.empty()) << "the window procedure is put back after the activation";
  EXPECT_EQ(edit->Inner()->Text(), "kl");
  delete edit;
}

// ---------------------------------------------------------------------------
// Accelerators, the clipboard, the context menu, tab order and the wheel
// ---------------------------------------------------------------------------

TEST_F(EditControlTest, AnAcceleratorClicksTheEnabledButtonWithIt) {
  TkvEditButton* search = Edit->Properties()->Buttons()->Add();
  search->SetKind(TkvEditButtonKind::bkText);
  search->SetCaption("&Suchen");
  TkvEditButton* off = Edit->Properties()->Buttons()->Add();
  off->SetKind(TkvEditButtonKind::bkText);
  off->SetCaption("&Aus");
  off->SetEnabled(false);
  TkvEditButton* plain = Edit->Properties()->Buttons()->Add();
  plain->SetKind(TkvEditButtonKind::bkText);
  plain->SetCaption("Neu");
  std::vector<Integer> clicks;
  Edit->Properties()->SetOnButtonClick(
      TkvEditButtonClickEvent::Function([&](TObject*, Integer index) { clicks.push_back(index); }, &clicks));
  Edit->RefreshIfPossible();
  struct Case {
    Word Char;
    LRESULT Result;
    std::vector<Integer> Clicks;
  } cases[] = {{'S', 1, {0}}, {'s', 1, {0}}, {'A', 0, {}}, {'N', 0, {}}, {'X', 0, {}}};
  for (const Case& c : cases) {
    clicks.clear();
    // The form hands the character to each of its controls.
    EXPECT_EQ(Form->Perform(CM_DIALOGCHAR, c.Char, 0), c.Result) << char(c.Char);
    EXPECT_EQ(clicks, c.Clicks) << char(c.Char);
  }
}

TEST_F(EditControlTest, CutAndPasteRespectReadOnly) {
  struct Case {
    bool ReadOnly;
    UINT Msg;
    std::vector<String> Log;
  } cases[] = {
      {false, WM_CUT, {"cut by user"}},   {false, WM_COPY, {"copy"}}, {false, WM_PASTE, {"paste by user"}},
      {true, WM_CUT, {"copy by user"}},   {true, WM_COPY, {"copy"}},  {true, WM_PASTE, {}},
  };
  for (const Case& c : cases) {
    Edit->Properties()->SetReadOnly(c.ReadOnly);
    Edit->Log.clear();
    SendMessage(Edit->Handle(), c.Msg, 0, 0);
    EXPECT_EQ(Edit->Log, c.Log) << c.ReadOnly << " " << c.Msg;
    EXPECT_FALSE(Edit->UserAction());
  }
}

TEST_F(ContainerWindowTest, AnInplaceEditorKeepsItsHostsContextMenuTabStopAndWheelToItself) {
  auto* host = new TPanel(Form);
  host->SetBounds(10, 10, 300, 200);
  host->SetParent(Form);
  host->SetTabStop(true);
  int hostMenus = 0;
  host->SetOnContextPopup(TContextPopupEvent::Function(
      [&](TObject*, TPoint, bool& handled) {
        ++hostMenus;
        handled = true;
      },
      &hostMenus));
  auto* standAlone = new TTestEdit(Form);
  standAlone->SetBounds(10, 250, 100, 24);
  standAlone->SetParent(Form);
  auto* inplace = new TTestEdit(Form, true);
  inplace->SetBounds(20, 20, 100, 22);
  inplace->SetParent(host);
  ShowForm();

  // A request the editor leaves to its default handling (here: a point outside it) stops there.
  const TPoint outside = ScreenOf(host, 5, 150);
  SendMessage(inplace->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(inplace->Handle()),
              MAKELPARAM(outside.X, outside.Y));
  EXPECT_EQ(hostMenus, 0) << "the in-place editor swallows the request";
  SendMessage(standAlone->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(standAlone->Handle()),
              MAKELPARAM(outside.X, outside.Y));
  EXPECT_EQ(hostMenus, 0) << "the stand-alone editor's parent is the form";

  std::vector<TWinControl*> list;
  Form->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), host), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), inplace), 1);
  inplace->SetVisible(false);
  list.clear();
  Form->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), host), 1);

  struct Case {
    TTestEdit* Edit;
    bool UseMouseWheel;
    TShiftState Shift;
    bool Can;
  } cases[] = {{standAlone, false, {}, true},
               {inplace, true, {}, true},
               {inplace, false, {}, false},
               {inplace, false, {ssCtrl}, true}};
  for (const Case& c : cases) {
    c.Edit->Properties()->SetUseMouseWheel(c.UseMouseWheel);
    EXPECT_EQ(c.Edit->CanUseMouseWheel(c.Shift), c.Can) << c.Edit->IsInplace() << c.UseMouseWheel;
  }
}

TEST_F(EditControlTest, ADoubleClickOverAButtonPressesItAgain) {
  Edit->Properties()->Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
  std::vector<Integer> clicks;
  Edit->Properties()->SetOnButtonClick(
      TkvEditButtonClickEvent::Function([&](TObject*, Integer index) { clicks.push_back(index); }, &clicks));
  int editClicks = 0, doubleClicks = 0;
  Edit->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++editClicks; }, &editClicks));
  Edit->SetOnDblClick(TNotifyEvent::Function([&](TObject*) { ++doubleClicks; }, &doubleClicks));
  Edit->RefreshIfPossible();
  const TRect b = Edit->EditViewInfo()->ButtonsInfo[0]->Bounds;
  const TPoint on = ScreenOf(Edit, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  Click(on);
  Click(on);  // within the double-click time: the platform's double click
  EXPECT_EQ(clicks, (std::vector<Integer>{0, 0})) << "both clicks press the button";
  EXPECT_EQ(doubleClicks, 0);
  EXPECT_GE(editClicks, 1);
  // Away from the button a double click is one.
  Clock.Advance(5000);
  const TPoint text = ScreenOf(Edit, 5, 5);
  Click(text);
  Click(text);
  EXPECT_EQ(doubleClicks, 1);
}


// ---------------------------------------------------------------------------
// Automatic size, stored sizes, painting a copy and the binding's resets
// ---------------------------------------------------------------------------

namespace {

// Notes the properties a filer is offered and whether each would be written.
class TNotingFiler : public TFiler {
 public:
  TNotingFiler() : TFiler(nullptr) {}
  std::vector<String> Written;
  void DefineProperty(const String& Name, const TReaderProc&, const TWriterProc&, bool HasData) override {
    if (HasData) Written.push_back(Name);
  }
  void DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc&, bool HasData) override {
    if (HasData) Written.push_back(Name);
  }
};

}  // namespace

TEST_F(ContainerWindowTest, AStandAloneEditorTakesTheHeightOfItsContent) {
  struct Case {
    const char* What;
    bool Inplace;
    bool AutoSize;
    TAlign Align;
    Integer MaxHeight;
    bool Measured;  // else the height asked for stays
  } cases[] = {
      {"stand-alone", false, true, alNone, 0, true},
      {"limited", false, true, alNone, 12, true},
      {"not automatic", false, false, alNone, 0, false},
      {"in place", true, true, alNone, 0, false},
      {"aligned left", false, true, alLeft, 0, false},
      {"aligned top", false, true, alTop, 0, true},
  };
  ShowForm();
  for (const Case& c : cases) {
    auto* edit = new TTestEdit(Form, c.Inplace);
    edit->SetAutoSize(c.AutoSize);
    edit->Constraints()->SetMaxHeight(c.MaxHeight);
    edit->SetParent(Form);
    edit->SetAlign(c.Align);
    if (c.Align == alNone) edit->SetBounds(10, 10, 150, 50);
    const Integer asked = edit->Height();
    edit->RefreshIfPossible();
    TkvCustomEditViewInfo* info = edit->EditViewInfo();
    const Integer frame = (info->ClientRect.Top - info->Bounds.Top) + (info->Bounds.Bottom - info->ClientRect.Bottom);
    Integer expected = c.Measured ? frame + TLineViewData::LineHeight : asked;
    if (c.MaxHeight) expected = std::min(expected, c.MaxHeight);
    EXPECT_EQ(edit->Height(), expected) << c.What;
    if (c.Align == alNone) {
      EXPECT_EQ(edit->Width(), 150) << c.What << ": the width stays with normal buttons";
    }
    TNotingFiler filer;
    edit->DefineProperties(&filer);
    EXPECT_EQ(filer.Written, c.Inplace || !c.AutoSize ? (std::vector<String>{"Height", "Width"})
                                                       : std::vector<String>{"Width"})
        << c.What;
    delete edit;
  }
}

TEST_F(ContainerWindowTest, TheHeightOfAnAutomaticallySizedEditorIsReadWithItsWindowMade) {
  struct Case {
    const char* What;
    bool Parented;
    bool AutoSize;
    bool Inplace;
    bool WindowMade;
  } cases[] = {
      {"parented and automatic", true, true, false, true},
      {"not automatic", true, false, false, false},
      {"in place", true, true, true, false},
      {"without a parent", false, true, false, false},
  };
  for (const Case& c : cases) {
    auto* edit = new TTestEdit(Form, c.Inplace);
    edit->SetAutoSize(c.AutoSize);
    if (c.Parented) edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 50);
    ASSERT_FALSE(edit->HandleAllocated()) << c.What;
    const Integer height = edit->GetHeight();
    EXPECT_EQ(edit->HandleAllocated(), c.WindowMade) << c.What;
    EXPECT_EQ(height, edit->Height()) << c.What;
    if (c.WindowMade) {
      edit->RefreshIfPossible();
      TkvCustomEditViewInfo* info = edit->EditViewInfo();
      const Integer frame =
          (info->ClientRect.Top - info->Bounds.Top) + (info->Bounds.Bottom - info->ClientRect.Bottom);
      EXPECT_EQ(height, frame + TLineViewData::LineHeight) << c.What;
    }
    delete edit;
  }
}

TEST_F(ContainerWindowTest, APaintCopyDrawsTheStoredValueWithAViewInfoOfItsOwn) {
  auto* edit = new TBoundEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->Properties()->Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
  ShowForm();
  edit->RefreshIfPossible();
  const TRect before = edit->EditViewInfo()->Bounds;
  auto surface = Surface(150, edit->Height());
  struct Case {
    bool Copy;
    bool StoredValueRead;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    edit->Binding()->StoredText = "aus den Daten";
    edit->Binding()->Calls.clear();
    if (c.Copy) edit->SetControlState(edit->ControlState() + TControlState{csPaintCopy});
    EXPECT_EQ(edit->IsPaintCopy(), c.Copy);
    edit->Perform(WM_PAINT, reinterpret_cast<WPARAM>(surface->Canvas()->Handle()), 0);
    edit->SetControlState(edit->ControlState() - TControlState{csPaintCopy});
    EXPECT_EQ(std::count(edit->Binding()->Calls.begin(), edit->Binding()->Calls.end(), "GetStoredValue") > 0,
              c.StoredValueRead)
        << c.Copy;
    EXPECT_EQ(edit->EditViewInfo()->Bounds, before);
    // The button is drawn either way: its face colour inside its bounds.
    const TRect b = edit->EditViewInfo()->ButtonsInfo[0]->Bounds;
    EXPECT_EQ(Px(*surface, (b.Left + b.Right) / 2, b.Top + 2), ColorToRGB(clBtnFace)) << c.Copy;
  }
}

TEST_F(ContainerWindowTest, TheBindingIsResetOnTheFirstParentAfterLoadingAndOnANewName) {
  auto* edit = new TBoundEdit(Form);
  struct Case {
    const char* What;
    std::function<void()> Do;
    std::vector<String> Calls;
  } cases[] = {
      {"first parent", [&] { edit->SetParent(Form); }, {"Reset", "RefreshDisplayValue"}},
      {"parent again", [&] { edit->SetParent(nullptr); edit->SetParent(Form); }, {}},
      {"new name", [&] { edit->SetName("Suche"); }, {"Reset"}},
      {"loaded", [&] { edit->Loaded(); }, {"Reset"}},
  };
  for (const Case& c : cases) {
    edit->Binding()->Calls.clear();
    c.Do();
    std::vector<String> calls;
    for (const String& call : edit->Binding()->Calls)
      if (call == "Reset" || call == "RefreshDisplayValue") calls.push_back(call);
    EXPECT_EQ(calls, c.Calls) << c.What;
  }
}

// ---------------------------------------------------------------------------
// The editing value, the frame, repository hooks and the sole control
// ---------------------------------------------------------------------------

TEST_F(EditControlTest, TheEditingValueFollowsTheTextUntilValidated) {
  Edit->SetEditValue(Variant("alt"));
  EXPECT_EQ(VarToStr(Edit->GetEditingValue()), "alt");
  Type('x');
  EXPECT_EQ(VarToStr(Edit->GetEditingValue()), "altx") << "the text being typed";
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_EQ(VarToStr(Edit->GetEditingValue()), "alt") << "validated: the edit value again";

  TRect extent;
  Edit->GetBorderExtent(extent);
  const TkvCustomEditViewInfo* info = Edit->EditViewInfo();
  EXPECT_EQ(extent, TRect(info->TextEditingRect.Left - info->Bounds.Left, info->TextEditingRect.Top - info->Bounds.Top,
                          info->Bounds.Right - info->TextEditingRect.Right,
                          info->Bounds.Bottom - info->TextEditingRect.Bottom));
  EXPECT_GT(extent.Left, 0) << "the frame";

  TTestItem item(nullptr);
  Edit->SetRepositoryItem(&item);
  Edit->SetRepositoryItem(nullptr);
  EXPECT_EQ(Edit->ItemHooks, (std::vector<String>{"assigning", "assigned", "assigning", "assigned"}));
}

TEST_F(ContainerWindowTest, TheFormsOnlyEditorValidatesSilentlyWhenTheFocusGoesToAnotherWindowOfIt) {
  struct Case {
    bool Sole;
    int Validations;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    auto* form = new TForm(Application);
    form->SetBounds(50, 50, 300, 120);
    auto* edit = new TTestEdit(form);
    edit->SetBounds(10, 10, 150, 24);
    edit->SetParent(form);
    if (!c.Sole) {
      auto* other = new TButton(form);
      other->SetBounds(10, 60, 80, 25);
      other->SetParent(form);
    }
    int validations = 0;
    edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [&](TObject*, Variant&, String&, bool&) { ++validations; }, &validations));
    form->Show();
    Pump();
    edit->SetFocus();
    Pump();
    Key('A', "a");
    ASSERT_TRUE(edit->Modified());
    // A window of the form that is no control of it (as a hosted native window is).
    TCreateWindowParams params;
    params.ClassName = "STATIC";
    params.Style = WS_CHILD | WS_VISIBLE;
    params.Bounds = TRect(200, 10, 260, 30);
    params.Parent = form->Handle();
    HWND native = CreateWindowEx(params);
    ::SetFocus(native);
    Pump();
    EXPECT_EQ(validations, c.Validations) << c.Sole;
    EXPECT_EQ(edit->IsEditValidated(), c.Validations > 0) << c.Sole;
    DestroyWindow(native);
    delete form;
    Pump();
  }
}

TEST_F(ContainerWindowTest, TheEditorHandsItsStateAndInplaceGeometryToItsLayout) {
  auto* standAlone = new TInnerKindEdit(Form);
  standAlone->SetBounds(10, 10, 150, 24);
  standAlone->SetParent(Form);
  auto* inplace = new TInnerKindEdit(Form, true);
  inplace->SetBounds(10, 50, 150, 24);
  inplace->SetParent(Form);
  inplace->SetInplaceClientExtent(TRect(2, 3, 4, 5));
  ShowForm();
  inplace->SetEnabled(false);
  standAlone->SetFocus();
  Pump();
  struct Case {
    TInnerKindEdit* Edit;
    TRect Extent;
    bool Enabled, Focused;
  } cases[] = {{standAlone, TRect(), true, true}, {inplace, TRect(2, 3, 4, 5), false, false}};
  for (const Case& c : cases) {
    std::unique_ptr<TkvCustomEditViewData> viewData(c.Edit->CreateViewData());
    EXPECT_EQ(viewData->InplaceClientExtent, c.Extent) << c.Edit->IsInplace();
    EXPECT_EQ(viewData->ContentParams.TextIndent, c.Edit->ContentParams().TextIndent);
    EXPECT_EQ(viewData->ContentParams.Flags, c.Edit->ContentParams().Flags);
    EXPECT_EQ(viewData->Enabled, c.Enabled) << c.Edit->IsInplace();
    EXPECT_EQ(viewData->Focused, c.Focused) << c.Edit->IsInplace();
    EXPECT_EQ(viewData->WindowHandle, c.Edit->Handle());
    EXPECT_EQ(viewData->InnerEdit, c.Edit->InnerEdit());
    EXPECT_EQ(viewData->Edit, static_cast<IkvEditViewDataEditor*>(c.Edit));
  }
}

namespace {

// A modal dialog with a text editor (its inner edit holds the window focus),
// a default OK and a Cancel button. The test's presenter stands for the user
// inside the modal loop; "falsch" is the value the editor refuses.
class EditorInModalDialogTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    SetDialogPresenter(&Presenter);
    ShowForm();
    Dialog = new TForm(Application);
    Dialog->SetName("Dialog");
    Dialog->SetBounds(150, 150, 320, 140);
    Edit = new TkvTextEdit(Dialog);
    Edit->SetBounds(10, 10, 200, 24);
    Edit->SetParent(Dialog);
    Edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [this](TObject*, Variant& value, String& text, bool& error) {
          ValidatedWhileShown.push_back(Dialog->Visible());
          if (VarToStr(value) == "falsch") {
            error = true;
            text = "Ungültiger Wert.";
          }
        },
        &ValidatedWhileShown));
    Ok = AddButton("OK", 10, mrOk);
    Ok->SetDefault(true);
    Cancel = AddButton("Abbrechen", 100, mrCancel);
    Cancel->SetCancel(true);
  }
  void TearDown() override {
    delete Dialog;
    Pump();
    SetDialogPresenter(nullptr);
    ContainerWindowTest::TearDown();
  }
  TButton* AddButton(const char* caption, int x, TModalResult result) {
    auto* b = new TButton(Dialog);
    b->SetCaption(caption);
    b->SetBounds(x, 60, 80, 25);
    b->SetModalResult(result);
    b->SetParent(Dialog);
    return b;
  }
  // Focuses the editor and types the text over its value.
  void TypeIntoEditor(const String& text) {
    Edit->SetFocus();
    Pump();
    Edit->SelectAll();
    for (char c : text) Key(static_cast<Word>(toupper(c)), String(1, c));
  }
  std::vector<String> Errors() const {
    std::vector<String> texts;
    for (const TScriptedPresenter::TRequest& r : Presenter.Requests())
      if (r.Kind == "MessageBox") texts.push_back(r.Text);
    return texts;
  }

  TScriptedPresenter Presenter;
  TForm* Dialog = nullptr;
  TkvTextEdit* Edit = nullptr;
  TButton* Ok = nullptr;
  TButton* Cancel = nullptr;
  std::vector<bool> ValidatedWhileShown;
};

}  // namespace

// Leaving the editor for a button validates and may refuse, so an invalid
// value keeps the focus and the dialog; closing the dialog is no leaving:
// a close with a result validates silently once the dialog is hidden (an
// invalid value is not taken and holds nothing), a cancelled close neither
// validates nor takes the value.
TEST_F(EditorInModalDialogTest, ClosingValidatesSilentlyUnlessCancelledWhileLeavingMayRefuse) {
  enum Way { ClickOk, ClickCancel, EnterKey, EscapeKey, CloseCommand, PostedResult };
  struct Case {
    const char* Name;
    Way How;
    const char* Text;
    bool StaysOpen;  // until Escape, the road the error message names
    TModalResult Result;
    const char* Value;
    std::vector<bool> ValidatedWhileShown;
  } cases[] = {
      {"OK clicked, valid", ClickOk, "gut", false, mrOk, "gut", {true}},
      {"OK clicked, invalid", ClickOk, "falsch", true, mrCancel, "alt", {true}},
      {"Cancel clicked, invalid", ClickCancel, "falsch", true, mrCancel, "alt", {true}},
      {"Enter, valid", EnterKey, "gut", false, mrOk, "gut", {false}},
      {"Enter, invalid", EnterKey, "falsch", false, mrOk, "alt", {false}},
      {"Escape, valid", EscapeKey, "gut", false, mrCancel, "alt", {}},
      {"Escape, invalid", EscapeKey, "falsch", false, mrCancel, "alt", {}},
      {"close command, invalid", CloseCommand, "falsch", false, mrCancel, "alt", {}},
      {"result set by a message, valid", PostedResult, "gut", false, mrOk, "gut", {false}},
      {"result set by a message, invalid", PostedResult, "falsch", false, mrOk, "alt", {false}},
  };
  enum { SetResult = WM_APP + 7, LookAtDialog };
  const Case* current = nullptr;
  bool lookedAt = false;
  HWND user = AllocateHWnd(TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg == SetResult) Dialog->SetModalResult(mrOk);
        if (m.Msg != LookAtDialog) return;
        // The refused move: the dialog is open, the editor holds the focus
        // and the error was shown.
        lookedAt = true;
        EXPECT_TRUE(Dialog->Visible()) << current->Name;
        EXPECT_TRUE(Edit->Focused()) << current->Name;
        EXPECT_EQ(Errors(), std::vector<String>{"Ungültiger Wert."}) << current->Name;
        Key(VK_ESCAPE, "\x1b");
      },
      &lookedAt));
  for (const Case& c : cases) {
    current = &c;
    Presenter.ClearRequests();
    Edit->SetEditValue(Variant("alt"));
    ValidatedWhileShown.clear();
    lookedAt = false;
    Presenter.SetOnModalForm([&](TCustomForm*) {
      TypeIntoEditor(c.Text);
      switch (c.How) {
        case ClickOk: Click(ScreenOf(Ok, 40, 12)); break;
        case ClickCancel: Click(ScreenOf(Cancel, 40, 12)); break;
        case EnterKey: Key(VK_RETURN, "\r"); break;
        case EscapeKey: Key(VK_ESCAPE, "\x1b"); break;
        case CloseCommand: PostMessage(Dialog->Handle(), WM_CLOSE); break;
        case PostedResult: PostMessage(user, SetResult); break;
      }
      if (c.StaysOpen) PostMessage(user, LookAtDialog);
    });
    TModalResult result = mrNone;
    try {
      result = Dialog->ShowModal();
    } catch (const Exception& e) {
      ADD_FAILURE() << c.Name << ": " << e.Message();  // a dialog nothing closes any more
    }
    EXPECT_EQ(result, c.Result) << c.Name;
    EXPECT_EQ(lookedAt, c.StaysOpen) << c.Name;
    EXPECT_EQ(VarToStr(Edit->EditValue()), c.Value) << c.Name;
    EXPECT_EQ(ValidatedWhileShown, c.ValidatedWhileShown) << c.Name;
    if (!c.StaysOpen) {
      EXPECT_EQ(Errors(), std::vector<String>{}) << c.Name << ": nothing holds the close";
    }
  }
  DeallocateHWnd(user);
}

// A close query that validates the editor itself (raising) and moves the
// focus on to OK refuses the close with a refused value: the error shows,
// the dialog stays with the editor as its active control holding the focus,
// and Escape then cancels without validating again.
TEST_F(EditorInModalDialogTest, ACloseQueryValidatingTheEditorRefusesTheCloseAndKeepsItActive) {
  Dialog->SetOnCloseQuery(TCloseQueryEvent::Function(
      [this](TObject*, bool&) {
        if (Dialog->ModalResult() != mrOk) return;
        Edit->ValidateEdit(true);
        Ok->SetFocus();
      },
      this));
  bool lookedAt = false;
  HWND user = AllocateHWnd(TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg != WM_APP + 8) return;
        lookedAt = true;
        EXPECT_TRUE(Dialog->Visible());
        EXPECT_TRUE(Edit->Focused());
        TWinControl* active = Dialog->ActiveControl();
        EXPECT_TRUE(active && Edit->ContainsControl(active)) << (active ? active->ClassName() : String("none"));
        EXPECT_EQ(Errors(), std::vector<String>{"Ungültiger Wert."});
        Key(VK_ESCAPE, "\x1b");
      },
      &lookedAt));
  Edit->SetEditValue(Variant("alt"));
  Presenter.SetOnModalForm([&](TCustomForm*) {
    TypeIntoEditor("falsch");
    Key(VK_RETURN, "\r");
    PostMessage(user, WM_APP + 8);
  });
  TModalResult result = mrNone;
  try {
    result = Dialog->ShowModal();
  } catch (const Exception& e) {
    ADD_FAILURE() << e.Message();
  }
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(lookedAt);
  EXPECT_EQ(ValidatedWhileShown, std::vector<bool>{true});
  EXPECT_EQ(VarToStr(Edit->EditValue()), "alt");
  DeallocateHWnd(user);
}
