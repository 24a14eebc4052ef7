// The MRU editor: committed texts going to the top of the list, trimming to
// the largest length, the list handed back to a column, Enter over a selected
// entry, arrows then Enter, the two buttons, and the registration.
#include <gtest/gtest.h>

#include <vector>

#include "editors/more/kvMRUEdit.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

String Joined(const TStrings* AList) {
  String s;
  for (int i = 0; i < AList->Count(); ++i) s += (i ? "," : "") + AList->Strings(i);
  return s;
}

class MRUEditTest : public ContainerWindowTest {
 protected:
  TkvMRUEdit* Add(int y = 10) {
    auto* e = new TkvMRUEdit(Form);
    e->SetBounds(10, y, 160, 21);
    e->SetParent(Form);
    return e;
  }
  // Records the list events as text.
  void Listen(TkvCustomMRUEditProperties* p) {
    p->SetOnNewLookupDisplayText(TkvNewLookupDisplayTextEvent::Function(
        [this](TObject*, const String& t) { Log.push_back("new " + t); }, this));
    p->SetOnDeleteLookupItem(TkvMRUEditDeleteLookupItemEvent::Function(
        [this](TkvCustomMRUEditProperties* props, Integer i) {
          Log.push_back("delete " + IntToStr(i) + " of " + Joined(props->LookupItems()));
        },
        this));
  }
  std::vector<String> Log;
};

TEST_F(MRUEditTest, CommitsPutTheTextAtTheTop) {
  struct {
    const char* Name;
    const char* List;
    const char* Text;
    int MaxItemCount;
    const char* After;
    std::vector<String> Events;
  } cases[] = {
      {"a new text, trimmed", "A,B,C", "D", 3, "D,A,B", {"new D", "delete 3 of D,A,B,C"}},
      {"a known text keeps its spelling", "A,B,C", "b", 0, "B,A,C", {}},
      {"the top entry", "A,B,C", "a", 0, "A,B,C", {}},
      {"an empty text", "A,B,C", "", 0, "A,B,C", {}},
      {"no limit", "A,B,C", "D", 0, "D,A,B,C", {"new D"}},
  };
  auto* e = Add();
  ShowForm();
  for (const auto& c : cases) {
    TkvMRUEditProperties* p = e->Properties();
    p->SetMaxItemCount(0);
    p->LookupItems()->SetCommaText(c.List);
    p->SetMaxItemCount(c.MaxItemCount);
    Log.clear();
    Listen(p);
    int changes = 0;
    p->SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
    e->AddMRUItem(c.Text);
    EXPECT_EQ(Joined(p->LookupItems()), c.After) << c.Name;
    EXPECT_EQ(Log, c.Events) << c.Name;
    if (c.Events.empty() && String(c.After) == c.List) {
      EXPECT_EQ(changes, 0) << c.Name << ": no change told";
    }
    p->SetOnPropertiesChanged(TNotifyEvent());
  }
}

TEST_F(MRUEditTest, TrimmingGoesFromTheEndOneByOne) {
  TkvMRUEditProperties p(nullptr);
  p.LookupItems()->SetCommaText("A,B,C,D,E");
  Listen(&p);
  p.SetMaxItemCount(2);
  EXPECT_EQ(Log, (std::vector<String>{"delete 4 of A,B,C,D,E", "delete 3 of A,B,C,D", "delete 2 of A,B,C"}));
  EXPECT_EQ(Joined(p.LookupItems()), "A,B");
  Log.clear();
  p.SetMaxItemCount(-1);
  EXPECT_EQ(p.MaxItemCount(), 0);
  p.LookupItems()->SetCommaText("A,B,C");
  p.SetMaxItemCount(0);
  EXPECT_TRUE(Log.empty()) << "the current value trims nothing";
  EXPECT_EQ(p.LookupItems()->Count(), 3);
}

TEST_F(MRUEditTest, UpdatePropertiesCopiesTheListToMRUTargetsOnly) {
  TkvMRUEditProperties source(nullptr), target(nullptr);
  source.LookupItems()->SetCommaText("X,Y,Z");
  target.SetMaxItemCount(1);
  target.LookupItems()->SetCommaText("Q");
  source.UpdateProperties(&target);
  EXPECT_EQ(Joined(target.LookupItems()), "X,Y,Z") << "the target's limit is not applied";
  TkvComboBoxProperties other(nullptr);
  other.Items()->SetCommaText("K");
  source.UpdateProperties(&other);
  EXPECT_EQ(Joined(other.Items()), "K");
  // A repository item's properties may be the editor's active and the column's at once.
  source.UpdateProperties(&source);
  EXPECT_EQ(Joined(source.LookupItems()), "X,Y,Z");
}

TEST_F(MRUEditTest, EnterAndValidationCommitTheText) {
  auto* e = Add();
  Add(50);
  ShowForm();
  e->SetFocus();
  Pump();
  e->Properties()->LookupItems()->SetCommaText("eins,zwei");
  InputText("drei");
  Pump();
  Key(VK_RETURN, "\r");
  EXPECT_EQ(Joined(e->Properties()->LookupItems()), "drei,eins,zwei");
}

TEST_F(MRUEditTest, EnterOverASelectedEntryTakesThatEntry) {
  auto* e = Add();
  ShowForm();
  e->SetFocus();
  Pump();
  e->Properties()->LookupItems()->SetCommaText("eins,zwei,drei");
  InputText("vier");
  Pump();
  e->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(e->HasPopupWindow());
  auto* list = dynamic_cast<TkvCustomEditListBox*>(e->LookupData()->GetActiveControl());
  ASSERT_NE(list, nullptr);
  list->SetItemIndex(2);
  Key(VK_RETURN, "\r");
  EXPECT_EQ(e->Text(), "drei");
  EXPECT_EQ(Joined(e->Properties()->LookupItems()), "drei,eins,zwei") << "the typed text is not added";
}

TEST_F(MRUEditTest, ArrowsMoveWithoutReorderingAndEnterCommits) {
  auto* e = Add();
  ShowForm();
  e->SetFocus();
  Pump();
  e->Properties()->LookupItems()->SetCommaText("eins,zwei,drei");
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(e->Text(), "zwei");
  EXPECT_EQ(Joined(e->Properties()->LookupItems()), "eins,zwei,drei");
  Key(VK_RETURN, "\r");
  EXPECT_EQ(Joined(e->Properties()->LookupItems()), "zwei,eins,drei");
}

TEST_F(MRUEditTest, TheEllipsisButtonFiresItsEventTheDropDownButtonOpens) {
  auto* e = Add();
  ShowForm();
  TkvMRUEditProperties* p = e->Properties();
  p->LookupItems()->SetCommaText("eins,zwei");
  ASSERT_EQ(p->Buttons()->Count(), 2);
  EXPECT_EQ(p->Buttons()->GetItem(1)->Kind(), TkvEditButtonKind::bkEllipsis);
  EXPECT_TRUE(p->Buttons()->GetItem(1)->Default());
  std::vector<TObject*> senders;
  p->SetOnButtonClick(TNotifyEvent::Function([&](TObject* s) { senders.push_back(s); }, &senders));
  int baseClicks = 0;
  p->TkvCustomEditProperties::SetOnButtonClick(
      TkvEditButtonClickEvent::Function([&](TObject*, Integer) { ++baseClicks; }, &baseClicks));
  TkvCustomEditViewInfo* vi = e->EditViewInfo();
  ASSERT_EQ(vi->ButtonsInfo.size(), 2u);
  const TRect ellipsis = vi->ButtonsInfo[1]->Bounds, dropDown = vi->ButtonsInfo[0]->Bounds;
  Click(ScreenOf(e, (ellipsis.Left + ellipsis.Right) / 2, (ellipsis.Top + ellipsis.Bottom) / 2));
  EXPECT_EQ(senders, std::vector<TObject*>{e});
  Clock.Advance(1000);
  Click(ScreenOf(e, (dropDown.Left + dropDown.Right) / 2, (dropDown.Top + dropDown.Bottom) / 2));
  EXPECT_TRUE(e->HasPopupWindow()) << "the drop-down button opens the list";
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(baseClicks, 0) << "the base event never fires";
  e->SetDroppedDown(false);
  p->SetShowEllipsis(false);
  EXPECT_FALSE(p->Buttons()->GetItem(1)->Visible());
  EXPECT_EQ(p->GlyphButtonIndex(), 0);
  p->SetShowEllipsis(true);
  EXPECT_EQ(p->GlyphButtonIndex(), 1);
}

TEST_F(MRUEditTest, Registration) {
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvMRUEditProperties::StaticClass()), 0);
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvMRUEditProperties::StaticClass()),
            TkvFilterTextEditHelper::StaticClass());
}

}  // namespace
