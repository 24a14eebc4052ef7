// Repository items shared by their users, the repository, the editor-kind
// registry and what the framework's start-up and shut-down set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ContainerFixtures.h"
#include "editors/kvEdit.h"
#include "editors/kvEditConsts.h"
#include "data/kvFilterConsts.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"

namespace {

// Records what an item's user hears; may leave the item while hearing it.
struct TRecordingListener : IkvEditRepositoryItemListener {
  std::vector<String> Heard;
  TkvEditRepositoryItem* Item = nullptr;
  bool LeaveOnRemoved = false;
  void ItemRemoved(TkvEditRepositoryItem* Sender) override {
    Heard.push_back("removed");
    if (LeaveOnRemoved) Sender->RemoveListener(this);
    Item = nullptr;
  }
  void PropertiesChanged(TkvEditRepositoryItem* Sender) override {
    Heard.push_back("changed");
    EXPECT_EQ(Sender, Item);
  }
};

class TkvEditRepositoryTextItem : public TkvEditRepositoryItem {
  DECLARE_CLASS(TkvEditRepositoryTextItem, TkvEditRepositoryItem)
 public:
  using TkvEditRepositoryItem::TkvEditRepositoryItem;
};
IMPLEMENT_CLASS(TkvEditRepositoryTextItem)

class TOtherProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TOtherProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
};
IMPLEMENT_CLASS(TOtherProperties)

class TThirdProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TThirdProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
};
IMPLEMENT_CLASS(TThirdProperties)

}  // namespace

TEST(EditRepository, TwoUsersHearEveryChangeAndTheItemsEnd) {
  TkvEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TkvEditRepositoryItem::StaticClass());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Owner(), &repository);
  EXPECT_EQ(item->Repository(), &repository);
  EXPECT_EQ(repository.Count(), 1);
  EXPECT_EQ(item->GetParentComponent(), &repository);

  TRecordingListener first, second;
  first.Item = second.Item = item;
  second.LeaveOnRemoved = true;
  item->AddListener(&first);
  item->AddListener(&second);
  item->AddListener(&first);  // once only
  EXPECT_EQ(item->ListenerCount(), 2);

  item->Properties()->SetReadOnly(true);
  item->Properties()->BeginUpdate();
  item->Properties()->SetAutoSelect(false);
  item->Properties()->SetBeepOnError(true);
  item->Properties()->EndUpdate();
  item->Properties()->SetReadOnly(true);  // unchanged: nothing heard
  EXPECT_EQ(first.Heard, (std::vector<String>{"changed", "changed"}));
  EXPECT_EQ(second.Heard, first.Heard);

  TOtherProperties source(nullptr);
  source.SetValidateOnEnter(true);
  item->CopyPropertiesFrom(&source);
  EXPECT_TRUE(item->Properties()->ValidateOnEnter());

  delete item;
  EXPECT_EQ(first.Heard.back(), "removed");
  EXPECT_EQ(second.Heard.back(), "removed");
  EXPECT_EQ(repository.Count(), 0);
}

TEST(EditRepository, ItemsFollowTheirRepositoryAndNameThemselves) {
  auto repository = std::make_unique<TkvEditRepository>(nullptr);
  repository->SetName("Repo1");
  auto* text = repository->CreateItem(TkvEditRepositoryTextItem::StaticClass());
  String name;
  text->GetShortClassName(name);
  EXPECT_EQ(name, "Repo1TextItem");
  auto plain = std::make_unique<TkvEditRepositoryItem>(nullptr);
  plain->GetShortClassName(name);
  EXPECT_EQ(name, "Item");
  plain->SetRepository(repository.get());
  plain->GetShortClassName(name);
  EXPECT_EQ(name, "Repo1Item");
  EXPECT_EQ(repository->Count(), 2);
  repository->AddItem(plain.get());
  EXPECT_EQ(repository->Count(), 2);

  // Only the items the root owns are streamed as the repository's children.
  std::vector<TComponent*> children;
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, repository.get());
  EXPECT_EQ(children, std::vector<TComponent*>{text});

  TkvEditRepository other(nullptr);
  plain->SetRepository(&other);
  EXPECT_EQ(repository->Count(), 1);
  EXPECT_EQ(other.Items(0), plain.get());
  plain->SetRepository(nullptr);
  EXPECT_EQ(other.Count(), 0);

  // Freeing the repository frees the items it holds.
  TRecordingListener listener;
  listener.Item = text;
  text->AddListener(&listener);
  repository.reset();
  EXPECT_EQ(listener.Heard, std::vector<String>{"removed"});
}

TEST(EditRepository, TheRegistryKeepsOneEntryPerClassInTheOrderOfItsTexts) {
  TkvRegisteredClasses* registry = EditPropertiesRegistry();
  ASSERT_EQ(registry, EditPropertiesRegistry());
  const int before = registry->Count();
  registry->Register(TThirdProperties::StaticClass(), "ZZThird|A third kind");
  registry->Register(TOtherProperties::StaticClass(), LoadLocalizedResString(kvSTextEditDescription));
  registry->Register(TOtherProperties::StaticClass(), "AAOther|registered twice");
  EXPECT_EQ(registry->Count(), before + 2);
  const int other = registry->IndexOf(TOtherProperties::StaticClass());
  const int third = registry->IndexOf(TThirdProperties::StaticClass());
  EXPECT_LT(other, third);
  EXPECT_EQ(registry->GetDescription(TOtherProperties::StaticClass()), "TextEdit");
  EXPECT_EQ(registry->FindByClassName("TThirdProperties"), TThirdProperties::StaticClass());
  registry->Unregister(TOtherProperties::StaticClass());
  registry->Unregister(TThirdProperties::StaticClass());
  EXPECT_EQ(registry->Count(), before);
}

TEST(EditRepository, StartUpAndShutDown) {
  // The start-up installed the mouse-wheel cursor and the caption hook.
  ASSERT_NE(Screen, nullptr);
  HCURSOR wheel = Screen->Cursors(crkvEditMouseWheel);
  EXPECT_NE(wheel, Screen->Cursors(crDefault));
  TIconInfo info{};
  ASSERT_TRUE(GetIconInfo(wheel, info));
  EXPECT_EQ(info.xHotspot, 15u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(GetFilterCaptionHook(), &LocalizeDefaultText);

  // The shut-down frees the default repository with its items and their properties.
  auto* item = GetDefaultEditRepository()->CreateItem(TkvEditRepositoryItem::StaticClass());
  TkvCustomEditProperties* properties = item->Properties();
  TRecordingListener listener;
  listener.Item = item;
  item->AddListener(&listener);
  EXPECT_EQ(item->Owner(), GetDefaultEditRepository());
  kvEditFinalization();
  EXPECT_EQ(listener.Heard, std::vector<String>{"removed"});
  const auto& all = TkvCustomEditProperties::AllProperties();
  EXPECT_EQ(std::find(all.begin(), all.end(), properties), all.end());
  EXPECT_EQ(GetDefaultEditStyleController(), nullptr);
  kvEditInitialization();
  EXPECT_NE(GetDefaultEditStyleController(), nullptr);
  EXPECT_NE(Screen->Cursors(crkvEditMouseWheel), Screen->Cursors(crDefault));
  EXPECT_EQ(GetDefaultEditRepository()->Count(), 0);
}

namespace {
// The pixel an editor shows in its client area.
COLORREF ShownPixel(TkvCustomEdit* AEdit, int X, int Y) {
  HDC dc = GetDC(AEdit->Handle());
  const COLORREF pixel = GetPixel(dc, X, Y);
  ReleaseDC(AEdit->Handle(), dc);
  return pixel;
}
}  // namespace

// Editors sharing an item show what its properties say; freed, each shows its own.
TEST_F(ContainerWindowTest, EditorsSharingAnItemBothRepaintWhenItChanges) {
  TkvEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TkvEditRepositoryItem::StaticClass());
  TkvCustomEdit* edits[2];
  for (int i = 0; i < 2; ++i) {
    edits[i] = new TkvCustomEdit(Form);
    edits[i]->SetAutoSize(false);  // the base editor has no content to size itself by
    edits[i]->SetBounds(10, 10 + 40 * i, 150, 24);
    edits[i]->SetParent(Form);
    edits[i]->SetRepositoryItem(item);
  }
  ShowForm();
  const int x = edits[0]->ClientWidth() - 6, y = edits[0]->ClientHeight() / 2;
  const COLORREF background = ShownPixel(edits[0], x, y);
  EXPECT_EQ(ShownPixel(edits[1], x, y), background);

  item->Properties()->Buttons()->Add();
  Pump();
  for (TkvCustomEdit* edit : edits) {
    EXPECT_EQ(edit->EditViewInfo()->ButtonsInfo.size(), 1u);
    EXPECT_NE(ShownPixel(edit, x, y), background) << "the item's button shows";
  }
  const COLORREF button = ShownPixel(edits[0], x, y);
  EXPECT_EQ(ShownPixel(edits[1], x, y), button);

  // Freed, the item leaves each editor with its own properties, shown at once:
  // nothing painted afterwards refers to the item's buttons.
  delete item;
  Pump();
  for (TkvCustomEdit* edit : edits) {
    EXPECT_EQ(edit->RepositoryItem(), nullptr);
    EXPECT_EQ(edit->ActiveProperties(), edit->Properties());
    EXPECT_TRUE(edit->EditViewInfo()->ButtonsInfo.empty());
    EXPECT_EQ(ShownPixel(edit, x, y), background);
  }
  edits[1]->Properties()->Buttons()->Add();
  Pump();
  EXPECT_EQ(ShownPixel(edits[0], x, y), background);
  EXPECT_EQ(ShownPixel(edits[1], x, y), button) << "its own properties work";
}

// An in-place editor whose item goes while it is shown forgets the item's
// buttons at once: its view info held the freed glyph the next paint drew.
TEST_F(ContainerWindowTest, AnInplaceEditorShowsItsOwnPropertiesOnceItsItemIsFreed) {
  TkvEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TkvEditRepositoryItem::StaticClass());
  TkvEditButton* button = item->Properties()->Buttons()->Add();
  button->SetKind(TkvEditButtonKind::bkGlyph);
  button->Glyph()->SetSize(8, 8);
  auto* edit = new TkvCustomEdit(Form, true);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetParent(Form);
  edit->SetRepositoryItem(item);
  ShowForm();
  edit->RefreshIfPossible();
  ASSERT_EQ(edit->EditViewInfo()->ButtonsInfo.size(), 1u);
  delete item;
  EXPECT_EQ(edit->ActiveProperties(), edit->Properties());
  EXPECT_TRUE(edit->EditViewInfo()->ButtonsInfo.empty());
  edit->Invalidate();
  Pump();
}

namespace {
// Counts how often the editor recalculates for changed properties.
class TCountingEdit : public TkvCustomEdit {
 public:
  using TkvCustomEdit::TkvCustomEdit;
  using TkvCustomEdit::PropertiesChanged;
  int Recalculations = 0;

 protected:
  void PropertiesChanged(TObject* Sender) override {
    ++Recalculations;
    TkvCustomEdit::PropertiesChanged(Sender);
  }
};
}  // namespace

// Defaults that change with an editor's data concern that editor alone: the
// item's other users hear nothing, and later changes of the item reach all.
TEST(EditDataBinding, ChangedDefaultsOfTheDataReachOnlyTheirEditor) {
  TRecordingListener listener;
  TkvEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TkvEditRepositoryItem::StaticClass());
  listener.Item = item;
  TCountingEdit first(nullptr), second(nullptr);
  first.SetRepositoryItem(item);
  second.SetRepositoryItem(item);
  item->AddListener(&listener);
  first.Recalculations = second.Recalculations = 0;
  first.DataBinding()->PropertiesChanged();
  EXPECT_EQ(first.Recalculations, 1);
  EXPECT_EQ(second.Recalculations, 0);
  EXPECT_TRUE(listener.Heard.empty());
  item->Properties()->SetBeepOnError(true);
  EXPECT_EQ(first.Recalculations, 2);
  EXPECT_EQ(second.Recalculations, 1);
  EXPECT_EQ(listener.Heard, std::vector<String>{"changed"});

  // Without an item the editor's own properties announce the change.
  TCountingEdit own(nullptr);
  own.Recalculations = 0;
  own.DataBinding()->PropertiesChanged();
  EXPECT_EQ(own.Recalculations, 1);
  // Only a modified editor at run time is neither designed nor unmodified.
  EXPECT_TRUE(own.DataBinding()->IsDesigningOrNotModified());
  own.SetModified(true);
  EXPECT_FALSE(own.DataBinding()->IsDesigningOrNotModified());
}
