// Class registries, width distribution, liveness links, the MRU list and the helpers.
#include "foundation/kvClasses.h"

#include <gtest/gtest.h>

#include "platform/rtl/StrTables.h"

namespace {

class TBase : public TObject {
  DECLARE_CLASS(TBase, TObject)
};
class TMiddle : public TBase {
  DECLARE_CLASS(TMiddle, TBase)
};
class TLeaf : public TMiddle {
  DECLARE_CLASS(TLeaf, TMiddle)
};
class TOther : public TObject {
  DECLARE_CLASS(TOther, TObject)
};
IMPLEMENT_CLASS(TBase)
IMPLEMENT_CLASS(TMiddle)
IMPLEMENT_CLASS(TLeaf)
IMPLEMENT_CLASS(TOther)

class TTextItem : public TkvMRUItem {
 public:
  explicit TTextItem(String text) : Text(std::move(text)) {}
  bool Equals(const TkvMRUItem* AItem) const override {
    return static_cast<const TTextItem*>(AItem)->Text == Text;
  }
  String Text;
};

std::vector<int> Widths(int available, std::initializer_list<std::tuple<int, int, bool>> items) {
  TkvAutoWidthObject widths(4);
  for (auto [natural, minimum, fixed] : items) {
    TkvAutoWidthItem* item = widths.NewItem();
    item->NaturalWidth = natural;
    item->MinimumWidth = minimum;
    item->IsFixed = fixed;
  }
  widths.SetAvailableSpace(available);
  widths.Calculate();
  std::vector<int> out;
  for (int i = 0; i < widths.Count(); ++i) out.push_back(widths.GetItem(i)->ResultWidth);
  return out;
}

TResStringRec sPrintCaption = "Drucken";

class PrintTranslation : public TStringLocalizer {
 public:
  String LocalizeResString(TResStringRec* Rec, const String& Text) override {
    return Rec == &sPrintCaption ? String("Print") : Text;
  }
};

}  // namespace

TEST(AutoWidth, SharesAddUpAndMinimumsPin) {
  EXPECT_EQ(Widths(100, {{10, 0, false}, {10, 0, false}, {10, 0, false}}), (std::vector<int>{33, 34, 33}));
  EXPECT_EQ(Widths(100, {{50, 0, false}}), (std::vector<int>{100}));
  // 10 / 90 of 100 gives the first item 11 < 20: it is pinned at 20, the other gets 80.
  EXPECT_EQ(Widths(100, {{10, 20, false}, {90, 0, false}}), (std::vector<int>{20, 80}));
  // A share equal to the minimum pins as well.
  EXPECT_EQ(Widths(100, {{50, 50, false}, {50, 0, false}}), (std::vector<int>{50, 50}));
  EXPECT_EQ(Widths(100, {{30, 0, true}, {40, 0, true}}), (std::vector<int>{30, 40}));
  EXPECT_EQ(Widths(100, {{30, 0, true}, {10, 0, false}, {30, 0, false}}), (std::vector<int>{30, 18, 52}));
}

TEST(RegisteredClasses, DescriptionsSortingAndLookup) {
  TkvRegisteredClasses classes;
  classes.Register(TLeaf::StaticClass(), "Zweig|Hinweis");
  classes.Register(TBase::StaticClass(), "ast");
  classes.Register(TLeaf::StaticClass(), "doppelt");
  ASSERT_EQ(classes.Count(), 2);
  EXPECT_EQ(classes.Descriptions(0), "Zweig");
  classes.SetSorted(true);
  EXPECT_EQ(classes.Items(0), TBase::StaticClass());
  classes.Register(TMiddle::StaticClass(), "Mitte");
  EXPECT_EQ(classes.IndexOf(TMiddle::StaticClass()), 1);
  EXPECT_EQ(classes.FindByClassName("TLeaf"), TLeaf::StaticClass());
  EXPECT_EQ(classes.FindByClassName("tleaf"), nullptr);
  EXPECT_EQ(classes.GetDescription(TMiddle::StaticClass()), "Mitte");
  EXPECT_EQ(classes.GetDescription(0), "ast");
  classes.Unregister(TMiddle::StaticClass());
  EXPECT_EQ(classes.IndexOf(TMiddle::StaticClass()), -1);
  EXPECT_EQ(classes.GetDescription(TMiddle::StaticClass()), "") << "not registered";
}

TEST(OpenTableItemList, StoringPastTheEndGrowsTheListAndCopiesKeepPositions) {
  TkvGridOpenTableItemList pending;
  int a = 1, b = 2;
  pending.SetItem(3, &a);
  EXPECT_EQ(pending.Count(), 4);
  EXPECT_EQ(pending.GetItem(0), nullptr);
  EXPECT_EQ(pending.GetItem(3), &a);
  pending.SetItem(1, &b);
  EXPECT_EQ(pending.Count(), 4);
  EXPECT_THROW(pending.GetItem(4), EListError);
  TList copy;
  copy.Add(&b);
  CopyList(&pending, &copy);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.Items(1), &b);
  EXPECT_EQ(copy.Items(3), &a);
}

TEST(RegisteredClassList, NearestRegisteredAncestor) {
  TkvRegisteredClassList list;
  list.Register(TBase::StaticClass(), TOther::StaticClass());
  list.Register(TLeaf::StaticClass(), TLeaf::StaticClass());
  list.Register(TMiddle::StaticClass(), TMiddle::StaticClass());
  // The descendant's pair follows its ancestor's.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemClass(0), TBase::StaticClass());
  EXPECT_EQ(list.ItemClass(1), TMiddle::StaticClass());
  EXPECT_EQ(list.ItemClass(2), TLeaf::StaticClass());
  EXPECT_EQ(list.FindClass(TLeaf::StaticClass()), TLeaf::StaticClass());
  EXPECT_EQ(list.FindClass(TMiddle::StaticClass()), TMiddle::StaticClass());
  EXPECT_EQ(list.FindClass(TOther::StaticClass()), nullptr);
  list.Unregister(TMiddle::StaticClass(), TMiddle::StaticClass());
  EXPECT_EQ(list.FindClass(TMiddle::StaticClass()), TOther::StaticClass());
}

TEST(ObjectLinks, TellWhetherTheObjectWasFreed) {
  auto* component = new TkvComponent(nullptr);
  TkvObjectLink* link = CreateObjectLink(component);
  TkvObjectLink* other = CreateObjectLink(component);
  EXPECT_EQ(link->Ref, component);
  delete component;
  EXPECT_EQ(link->Ref, nullptr);
  EXPECT_EQ(other->Ref, nullptr);
  ReleaseObjectLink(link);
  ReleaseObjectLink(other);
}

TEST(FreeNotificator, ReportsFreedSenders) {
  TkvFreeNotificator notificator(nullptr);
  std::vector<TComponent*> freed;
  notificator.SetOnSenderFreed(TkvSenderFreedEvent::Function([&](TComponent* c) { freed.push_back(c); }, &freed));
  auto* a = new TComponent(nullptr);
  auto* b = new TComponent(nullptr);
  notificator.AddSender(a);
  notificator.AddSender(b);
  notificator.RemoveSender(b);
  delete a;
  delete b;
  EXPECT_EQ(freed, std::vector<TComponent*>{a});
}

TEST(MRUItems, KeepsTheLatestDistinctItems) {
  TkvMRUItems items;
  items.SetMaxCount(3);
  for (const char* text : {"a", "b", "c", "b", "d"}) items.Add(new TTextItem(text));
  ASSERT_EQ(items.GetCount(), 3);
  EXPECT_EQ(static_cast<TTextItem*>(items.GetItem(0))->Text, "d");
  EXPECT_EQ(static_cast<TTextItem*>(items.GetItem(1))->Text, "b");
  EXPECT_EQ(static_cast<TTextItem*>(items.GetItem(2))->Text, "c");
  items.SetMaxCount(0);
  for (const char* text : {"e", "f", "g"}) items.Add(new TTextItem(text));
  EXPECT_EQ(items.GetCount(), 6);
  items.SetMaxCount(-1);
  EXPECT_EQ(items.MaxCount(), 0);
  items.SetMaxCount(2);
  EXPECT_EQ(items.GetCount(), 2);
  TTextItem probe("g");
  EXPECT_EQ(items.IndexOf(&probe), 0);
}

TEST(ClassHelpers, IntegersListsStreamsAndTexts) {
  EXPECT_EQ(RangeMiddle(-3, 0), -2);
  EXPECT_EQ(RangeMiddle(2, 5), 3);
  EXPECT_EQ(DivRoundUp(7, 2), 4);
  EXPECT_EQ(DivRoundUp(8, 2), 4);
  EXPECT_EQ(DivRoundUp(-7, 2), -2);
  EXPECT_EQ(MakeSize(3, 4), TSize(3, 4));
  EXPECT_EQ(CharByteLength("aüb", 2), 2);
  EXPECT_EQ(CharByteLength("aüb", 1), 1);
  EXPECT_EQ(LocalizeDefaultText("Drucken"), "Drucken");
  EXPECT_EQ(LoadLocalizedResString(sPrintCaption), "Drucken");
  {
    PrintTranslation translation;
    TStringLocalizer* previous = SetStringLocalizer(&translation);
    EXPECT_EQ(LoadLocalizedResString(sPrintCaption), "Print");  // the record, not the text, is the key
    const char* const sameText = "Drucken";
    EXPECT_EQ(LoadLocalizedResString(sameText), "Drucken");
    SetStringLocalizer(previous);
  }

  TkvOpenList open;
  int x = 0;
  open.PutItem(3, &x);
  EXPECT_EQ(open.Count(), 4);
  EXPECT_EQ(open.ItemAt(3), &x);
  TList copy;
  open.CopyTo(&copy);
  EXPECT_EQ(copy.Count(), 4);

  auto* owned = new TkvObjectList();
  owned->Add(new TkvAutoWidthItem());
  owned->Clear();
  EXPECT_EQ(owned->Count(), 0);
  owned->Add(new TkvAutoWidthItem());
  delete owned;

  TMemoryStream a, b;
  EXPECT_TRUE(StreamsEqual(&a, &b));
  a.WriteBuffer("xy", 2);
  b.WriteBuffer("xz", 2);
  EXPECT_FALSE(StreamsEqual(&a, &b));

  TComponent owner(nullptr);
  auto* first = new TComponent(&owner);
  first->SetName("GridColumn1");
  auto* second = new TComponent(&owner);
  second->SetName("GridColumn2");
  auto* clash = new TComponent(&owner);
  clash->SetName("ViewColumn2");
  RenameSubComponents(
      &owner, &owner, "View", [](TComponent* o, int i) { return o->Components(i); }, 2, "grid");
  EXPECT_EQ(first->Name(), "ViewColumn1");
  EXPECT_EQ(second->Name(), "GridColumn2");  // the new name is taken
  EXPECT_EQ(ComponentOwnerOf(first), &owner);
}

TEST(kvClasses, ComponentOwnerOfAnswersTheOwnerEveryPersistentReports) {
  TComponent owner(nullptr);
  TkvInterfacedPersistent settings(&owner);
  TkvInterfacedPersistent nested(&settings);
  TOwnedCollection columns(&settings, TCollectionItem::StaticClass());
  TPersistent plain;
  EXPECT_EQ(ComponentOwnerOf(&settings), &owner);
  EXPECT_EQ(ComponentOwnerOf(&nested), &settings) << "not a component, still owned";
  EXPECT_EQ(ComponentOwnerOf(&columns), &settings);
  EXPECT_EQ(ComponentOwnerOf(&plain), nullptr);
  EXPECT_EQ(ComponentOwnerOf(nullptr), nullptr);
  EXPECT_EQ(ComponentOwnerOf(&owner), nullptr) << "a component without owner";
}
