// Look-and-feel settings: resolution through own values, masters and the
// root, notifications and their sets, the painter choice with and without
// themes, controllers on the root, a master destroyed under its followers, and
// the system colour window.
#include "foundation/kvLookAndFeels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/qzOffice11.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

// Records every OnChanged of the look and feels it watches.
struct TChangeLog {
  struct TEntry {
    TkvLookAndFeel* Sender;
    TkvLookAndFeelValues Values;
  };
  void Watch(TkvLookAndFeel& ALookAndFeel) {
    ALookAndFeel.SetOnChanged(TkvLookAndFeelChangedEvent::Function(
        [this](TkvLookAndFeel* s, TkvLookAndFeelValues v) { Entries.push_back({s, v}); }, this));
  }
  int CountFor(const TkvLookAndFeel* ALookAndFeel) const {
    int n = 0;
    for (const auto& e : Entries) n += e.Sender == ALookAndFeel;
    return n;
  }
  std::vector<TEntry> Entries;
};

// Each test leaves the root as it found it.
class kvLookAndFeel : public testing::Test {
 protected:
  void TearDown() override {
    GlobalLookAndFeel()->Reset();
    RemoveRecordingThemes();
  }
  void UseThemes() { InstallRecordingThemes(Themes); }
  TkvLookAndFeel* Root() { return GlobalLookAndFeel(); }
  TRecordingThemeService Themes;
};

TEST_F(kvLookAndFeel, ANewLookAndFeelFollowsTheRootWithTheUltraFlatDefaults) {
  ASSERT_NE(Root(), nullptr);
  EXPECT_TRUE(Root()->IsRoot());
  EXPECT_EQ(Root()->Master(), nullptr) << "the root follows nobody";
  TkvLookAndFeel laf(nullptr);
  EXPECT_EQ(laf.Kind(), lfUltraFlat);
  EXPECT_FALSE(laf.NativeStyle());
  EXPECT_EQ(laf.SkinName(), "");
  EXPECT_TRUE(laf.AssignedValues().Empty());
  EXPECT_EQ(laf.Painter(), TkvUltraFlatLookAndFeelPainter::Painter());
  EXPECT_EQ(laf.Master(), Root());
  Root()->SetKind(lfFlat);
  TkvLookAndFeel later(nullptr);
  EXPECT_EQ(later.Kind(), lfFlat) << "created under a flat root";
  EXPECT_EQ(later.Painter(), TkvFlatLookAndFeelPainter::Painter());
  const struct {
    TkvLookAndFeelKind Kind;
    TkvLookAndFeelPainterClass Painter;
  } kinds[] = {{lfFlat, TkvFlatLookAndFeelPainter::Painter()},
               {lfStandard, TkvStandardLookAndFeelPainter::Painter()},
               {lfUltraFlat, TkvUltraFlatLookAndFeelPainter::Painter()},
               {lfOffice11, TkvOffice11LookAndFeelPainter::Painter()}};
  for (const auto& k : kinds) {
    laf.SetKind(k.Kind);
    EXPECT_EQ(laf.Painter(), k.Painter) << k.Kind;
    EXPECT_EQ(LookAndFeelPainterOfKind(k.Kind), k.Painter);
  }
}

TEST_F(kvLookAndFeel, ValuesResolveFromTheOwnValueThenTheMasterThenTheRoot) {
  TkvLookAndFeel master(nullptr), follower(nullptr), grandChild(nullptr);
  follower.SetMaster(&master);
  grandChild.SetMaster(&follower);
  EXPECT_EQ(grandChild.Master(), &follower);
  TChangeLog log;
  log.Watch(master);
  log.Watch(follower);
  log.Watch(grandChild);

  TkvLookAndFeelController controller(nullptr);
  controller.SetKind(lfStandard);
  EXPECT_EQ(grandChild.Kind(), lfStandard) << "the application's controller sets the root, down the chain";
  ASSERT_EQ(log.Entries.size(), 3u);
  EXPECT_EQ(log.Entries[0].Sender, &grandChild) << "each look and feel tells its followers before its owner";
  EXPECT_EQ(log.Entries[2].Sender, &master);
  for (const auto& e : log.Entries) EXPECT_EQ(e.Values, TkvLookAndFeelValues{lfvKind});

  master.SetKind(lfOffice11);
  EXPECT_EQ(follower.Kind(), lfOffice11);
  EXPECT_EQ(grandChild.Kind(), lfOffice11);
  follower.SetKind(lfFlat);
  EXPECT_EQ(grandChild.Kind(), lfFlat) << "the nearer own value wins";
  EXPECT_EQ(grandChild.Painter(), TkvFlatLookAndFeelPainter::Painter());

  log.Entries.clear();
  master.SetKind(lfStandard);
  EXPECT_EQ(log.CountFor(&master), 1);
  EXPECT_EQ(log.CountFor(&follower), 0) << "an own Kind: the empty set does nothing";
  EXPECT_EQ(log.CountFor(&grandChild), 0);
  EXPECT_EQ(grandChild.Kind(), lfFlat);

  follower.SetAssignedValues(TkvLookAndFeelValues{});
  EXPECT_EQ(follower.Kind(), lfStandard) << "without its own value again: the master's";
  EXPECT_EQ(grandChild.Kind(), lfStandard);
  ASSERT_FALSE(log.Entries.empty());
  EXPECT_EQ(log.Entries.back().Values, TkvLookAndFeelValues{lfvKind});

  // A master of nil means the root again; the root, itself and the same master are ignored.
  follower.SetMaster(nullptr);
  EXPECT_EQ(follower.Master(), Root());
  EXPECT_EQ(follower.Kind(), Root()->Kind());
  follower.SetMaster(&follower);
  EXPECT_EQ(follower.Master(), Root());
  // A ring of masters is refused, so that a change cannot go round for ever.
  grandChild.SetMaster(&follower);
  follower.SetMaster(&grandChild);
  EXPECT_EQ(follower.Master(), Root());
  TkvLookAndFeel copy(nullptr);
  copy.SetMaster(&grandChild);
  follower.Assign(&copy);
  EXPECT_EQ(follower.Master(), Root()) << "nor through Assign";
  Root()->SetKind(lfFlat);
  EXPECT_EQ(grandChild.Kind(), lfFlat);
  Root()->SetMaster(&master);
  EXPECT_EQ(Root()->Master(), nullptr);
  const int before = Root()->ChangeListenerCount();
  follower.SetMaster(Root());
  EXPECT_EQ(Root()->ChangeListenerCount(), before) << "already the root's follower, once";
}

TEST_F(kvLookAndFeel, SettingTheResolvedValueMarksItAssignedWithoutNotice) {
  TkvLookAndFeel laf(nullptr);
  TChangeLog log;
  log.Watch(laf);
  laf.SetKind(lfUltraFlat);
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_EQ(laf.AssignedValues(), TkvLookAndFeelValues{lfvKind});
  Root()->SetKind(lfFlat);
  EXPECT_EQ(laf.Kind(), lfUltraFlat) << "the root's change no longer reaches it";
  EXPECT_TRUE(log.Entries.empty());
  laf.SetNativeStyle(false);
  laf.SetSkinName("");
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_EQ(laf.AssignedValues(), (TkvLookAndFeelValues{lfvKind, lfvNativeStyle, lfvSkinName}));
  laf.SetSkinName("Glas");
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Values, TkvLookAndFeelValues{lfvSkinName});
  EXPECT_EQ(laf.Painter(), TkvUltraFlatLookAndFeelPainter::Painter()) << "no named painters: the skin changes nothing";
  laf.Reset();
  EXPECT_EQ(laf.Kind(), lfFlat);
  EXPECT_EQ(laf.SkinName(), "");
  EXPECT_EQ(log.Entries.back().Values, (TkvLookAndFeelValues{lfvKind, lfvSkinName}));
}

TEST_F(kvLookAndFeel, TheNativeStyleChoosesTheNativePainterOnlyWhileThemesAreActive) {
  TkvLookAndFeel laf(nullptr);
  laf.SetKind(lfOffice11);
  laf.SetNativeStyle(true);
  EXPECT_EQ(laf.Painter(), TkvOffice11LookAndFeelPainter::Painter()) << "the null back end: the kind's painter";
  UseThemes();
  laf.SetNativeStyle(false);
  laf.SetNativeStyle(true);
  EXPECT_EQ(laf.Painter(), TkvWinXPLookAndFeelPainter::Painter());
  EXPECT_EQ(laf.ChoosePainter(totScrollBar), TkvWinXPLookAndFeelPainter::Painter());
  EXPECT_EQ(laf.ChoosePainterForThemeKinds(ThemeClassBit(totButton) | ThemeClassBit(totHeader)),
            TkvWinXPLookAndFeelPainter::Painter());
  Themes.RefuseClass("ScrollBar");
  CloseAllThemes();
  EXPECT_EQ(laf.ChoosePainter(totScrollBar), TkvOffice11LookAndFeelPainter::Painter())
      << "a caller that needs a class that does not open";
  EXPECT_EQ(laf.ChoosePainterForThemeKinds(ThemeClassBit(totScrollBar) | ThemeClassBit(totButton)),
            TkvOffice11LookAndFeelPainter::Painter());
  EXPECT_EQ(laf.ChoosePainterForThemeKinds(0), TkvWinXPLookAndFeelPainter::Painter());
  Themes.SetThemeActive(false);
  laf.SetNativeStyle(false);
  laf.SetNativeStyle(true);
  EXPECT_EQ(laf.Painter(), TkvOffice11LookAndFeelPainter::Painter()) << "themes off: the kind's painter";
}

TEST_F(kvLookAndFeel, RemovingTheLastControllerResetsTheRoot) {
  auto first = std::make_unique<TkvLookAndFeelController>(nullptr);
  auto second = std::make_unique<TkvLookAndFeelController>(nullptr);
  EXPECT_EQ(LookAndFeelControllerCount(), 2);
  first->SetKind(lfStandard);
  first->SetNativeStyle(true);
  second->SetSkinName("Glas");
  EXPECT_EQ(Root()->Kind(), lfStandard);
  EXPECT_EQ(second->Kind(), lfStandard) << "both read and write the root";
  EXPECT_TRUE(second->NativeStyle());
  EXPECT_TRUE(first->IsSkinNameStored());
  TkvLookAndFeel laf(nullptr);
  laf.AddChangeListener(first.get());
  EXPECT_EQ(laf.ChangeListenerCount(), 0) << "a controller listens to the root only";
  Root()->AddChangeListener(first.get());
  EXPECT_EQ(LookAndFeelControllerCount(), 2) << "a listener is added once";
  first.reset();
  EXPECT_EQ(Root()->Kind(), lfStandard) << "another controller is still there";
  second.reset();
  EXPECT_EQ(LookAndFeelControllerCount(), 0);
  EXPECT_EQ(Root()->Kind(), lfUltraFlat);
  EXPECT_FALSE(Root()->NativeStyle());
  EXPECT_EQ(Root()->SkinName(), "");
  EXPECT_EQ(laf.Kind(), lfUltraFlat) << "and the followers with it";
}

// Answers its kind from elsewhere, as the drop-down edit's popup look and feel does.
class TFlatLookAndFeel : public TkvLookAndFeel {
 public:
  using TkvLookAndFeel::TkvLookAndFeel;

 protected:
  TkvLookAndFeelKind ResolveKind() const override { return lfFlat; }
  bool ResolveNativeStyle() const override { return true; }
};

TEST_F(kvLookAndFeel, ADescendantsResolutionIsHeardFromTheStart) {
  TFlatLookAndFeel laf(nullptr);
  EXPECT_EQ(laf.Kind(), lfFlat);
  EXPECT_EQ(laf.GetKind(), lfFlat);
  EXPECT_TRUE(laf.GetNativeStyle());
  EXPECT_EQ(laf.Painter(), LookAndFeelPainterOfKind(lfFlat)) << "theming is off: the painter of the kind";
  Root()->SetKind(lfStandard);
  EXPECT_EQ(laf.Kind(), lfFlat) << "also after a change of the root";
}

TEST_F(kvLookAndFeel, AFollowerFreedByAnotherFollowersHandlerWhileTheirMasterDiesIsNotToldAgain) {
  auto* master = new TkvLookAndFeel(nullptr);
  master->SetKind(lfStandard);
  TkvLookAndFeel first(nullptr);
  auto* second = new TkvLookAndFeel(nullptr);
  first.SetMaster(master);
  second->SetMaster(master);
  ASSERT_EQ(first.Kind(), lfStandard);
  // Back on the root, the first one changes and its handler frees the second.
  first.SetOnChanged(TkvLookAndFeelChangedEvent::Function(
      [&](TkvLookAndFeel*, TkvLookAndFeelValues) {
        delete second;
        second = nullptr;
      },
      &first));
  delete master;
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(first.Master(), Root());
  EXPECT_EQ(first.Kind(), lfUltraFlat);
}

TEST_F(kvLookAndFeel, TheListenerNamesOfTheEditors) {
  TkvLookAndFeel master(nullptr), follower(nullptr);
  follower.SetMaster(&master);
  TChangeLog log;
  log.Watch(follower);
  master.SetKind(lfOffice11);
  follower.MasterValuesChanged(&master, TkvLookAndFeelValues{lfvKind});
  EXPECT_EQ(log.Entries.size(), 2u) << "once from the master, once called on itself";
  follower.SetKind(lfFlat);
  log.Entries.clear();
  follower.MasterValuesChanged(&master, TkvLookAndFeelValues{lfvKind});
  EXPECT_TRUE(log.Entries.empty()) << "an assigned value takes no master's change";
}

// Removes itself from the look and feel it listens to when told of a change.
class TLeavingListener : public TObject, public IkvLookAndFeelListener {
 public:
  TLeavingListener(TkvLookAndFeel* ASource, bool ALeave, std::vector<int>* ALog, int AId)
      : fSource(ASource), fLeave(ALeave), fLog(ALog), fId(AId) {
    fSource->AddChangeListener(this);
  }
  ~TLeavingListener() override {
    if (fSource) fSource->RemoveChangeListener(this);
  }
  TObject* GetObject() override { return this; }
  void MasterChanged(TkvLookAndFeel*, TkvLookAndFeelValues) override {
    fLog->push_back(fId);
    if (fLeave) {
      fSource->RemoveChangeListener(this);
      fSource = nullptr;
    }
  }
  void MasterDestroying(TkvLookAndFeel*) override {
    fLog->push_back(-fId);
    fSource = nullptr;  // gone after this call
  }

 private:
  TkvLookAndFeel* fSource;
  bool fLeave;
  std::vector<int>* fLog;
  int fId;
};

TEST_F(kvLookAndFeel, AListenerThatLeavesDuringANoticeDoesNotMakeTheNextOneBeSkipped) {
  std::vector<int> log;
  auto source = std::make_unique<TkvLookAndFeel>(nullptr);
  TLeavingListener one(source.get(), false, &log, 1), two(source.get(), true, &log, 2),
      three(source.get(), false, &log, 3);
  source->SetKind(lfFlat);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  log.clear();
  source->SetKind(lfStandard);
  EXPECT_EQ(log, (std::vector<int>{1, 3})) << "the one that left hears no more";
  log.clear();
  source.reset();
  EXPECT_EQ(log, (std::vector<int>{-1, -3})) << "the followers hear of the destruction in list order";
}

TEST_F(kvLookAndFeel, ADestroyedMasterLeavesItsFollowersOnTheRoot) {
  Root()->SetKind(lfStandard);
  auto master = std::make_unique<TkvLookAndFeel>(nullptr);
  TkvLookAndFeel follower(nullptr), own(nullptr), grandChild(nullptr);
  master->SetKind(lfOffice11);
  master->SetNativeStyle(true);
  follower.SetMaster(master.get());
  own.SetMaster(master.get());
  own.SetKind(lfFlat);
  grandChild.SetMaster(&follower);
  ASSERT_EQ(follower.Kind(), lfOffice11);
  ASSERT_TRUE(follower.NativeStyle());
  TChangeLog log;
  log.Watch(follower);
  log.Watch(own);
  log.Watch(grandChild);
  const int rootListeners = Root()->ChangeListenerCount();

  master.reset();
  EXPECT_EQ(follower.Master(), Root());
  EXPECT_EQ(follower.Kind(), lfStandard) << "the root's Kind, resolved at once";
  EXPECT_FALSE(follower.NativeStyle());
  EXPECT_EQ(follower.Painter(), TkvStandardLookAndFeelPainter::Painter());
  EXPECT_EQ(grandChild.Kind(), lfStandard) << "and its own followers with it";
  EXPECT_EQ(own.Kind(), lfFlat) << "an own value stays";
  EXPECT_FALSE(own.NativeStyle());
  EXPECT_EQ(Root()->ChangeListenerCount(), rootListeners - 1 + 2) << "the master left, both followers joined";
  ASSERT_EQ(log.CountFor(&follower), 1);
  EXPECT_EQ(log.Entries[0].Values, (TkvLookAndFeelValues{lfvKind, lfvNativeStyle}));

  log.Entries.clear();
  Root()->SetKind(lfOffice11);
  EXPECT_EQ(follower.Kind(), lfOffice11) << "the root's changes reach the former follower";
  EXPECT_EQ(grandChild.Kind(), lfOffice11);
  EXPECT_EQ(log.CountFor(&follower), 1);
  EXPECT_EQ(own.Kind(), lfFlat);
}

TEST_F(kvLookAndFeel, AssignCopiesTheValuesAndTheMasterWithOneNotice) {
  TkvLookAndFeel master(nullptr), source(nullptr), target(nullptr);
  master.SetNativeStyle(true);
  source.SetMaster(&master);
  source.SetKind(lfOffice11);
  TChangeLog log;
  log.Watch(target);
  target.Assign(&source);
  EXPECT_EQ(target.Kind(), lfOffice11);
  EXPECT_TRUE(target.NativeStyle()) << "through the master it took";
  EXPECT_EQ(target.Master(), &master);
  EXPECT_EQ(target.AssignedValues(), TkvLookAndFeelValues{lfvKind});
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Values, (TkvLookAndFeelValues{lfvKind, lfvNativeStyle}));
  master.SetNativeStyle(false);
  EXPECT_FALSE(target.NativeStyle()) << "it follows the master now";
  TkvLookAndFeel plain(nullptr);
  target.Assign(&plain);
  EXPECT_EQ(target.Master(), Root());
  EXPECT_EQ(target.Kind(), lfUltraFlat);
}

// Records the order in which notifiers hear of a colour change.
struct TOrderedNotifier : TkvSystemPaletteChangedNotifier {
  TOrderedNotifier(bool APrimary, std::vector<int>* ALog, int AId) : TkvSystemPaletteChangedNotifier(APrimary) {
    SetOnSystemPaletteChanged(TNotifyEvent::Function([ALog, AId](TObject*) { ALog->push_back(AId); }, this));
  }
};

TEST_F(kvLookAndFeel, ASystemColourChangeReloadsTheOffice2003ColoursBeforeAnyControlHearsOfIt) {
  ASSERT_NE(SystemColorListener(), nullptr) << "held by the root and the painter unit";
  TkvLookAndFeel laf(nullptr);
  laf.SetKind(lfOffice11);
  TColor faceSeen = clNone;
  TkvLookAndFeelValues values;
  laf.SetOnChanged(TkvLookAndFeelChangedEvent::Function(
      [&](TkvLookAndFeel*, TkvLookAndFeelValues v) {
        faceSeen = laf.Painter()->ButtonFaceColor(kvbsNormal);
        values = v;
      },
      &faceSeen));
  std::vector<int> order;
  TOrderedNotifier ordinary1(false, &order, 1), primary1(true, &order, 11), ordinary2(false, &order, 2),
      primary2(true, &order, 12);
  SysColors().SetSysColor(COLOR_BTNFACE, RGB(200, 190, 180));
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(faceSeen, TColor(RGB(200, 190, 180))) << "the classic set already holds the new face colour";
  EXPECT_EQ(values, TkvLookAndFeelValues{lfvNativeStyle});
  // Primary first, each list from the last registered to the first.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order, (std::vector<int>{12, 11, 2, 1}));
  // The painter unit's own primary notifier builds the radio glyphs anew in the new colours.
  SysColors().SetSysColor(COLOR_WINDOW, RGB(250, 240, 200));
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  TBitmap radio(13, 13);
  TkvCanvas canvas(radio.Canvas());
  TkvStandardLookAndFeelPainter::Painter()->PaintRadioButton(&canvas, 0, 0, kvbsNormal, false, false, clDefault);
  EXPECT_EQ(radio.ScanLine(6)[6] & 0xFFFFFF, 0xFAF0C8u) << "an unchecked body in the new window colour";
  SysColors().ResetToClassic();
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(Office11SchemeColor(2), TColor(ColorToRGB(clBtnFace)));
}

TEST_F(kvLookAndFeel, TheListenerWindowLivesWhileANotifierDoes) {
  // Shut the unit down with a look and feel still alive, as a late finalization would.
  auto survivor = std::make_unique<TkvLookAndFeel>(nullptr);
  auto follower = std::make_unique<TkvLookAndFeel>(nullptr);
  follower->SetMaster(survivor.get());
  kvLookAndFeelsFinalization();
  EXPECT_EQ(GlobalLookAndFeel(), nullptr);
  EXPECT_EQ(survivor->Master(), nullptr) << "nothing left to follow";
  survivor->SetKind(lfFlat);
  EXPECT_EQ(follower->Kind(), lfFlat);
  survivor.reset();
  EXPECT_EQ(follower->Master(), nullptr);
  follower.reset();
  EXPECT_NE(SystemColorListener(), nullptr) << "the painter unit's notifier still holds the window";
  kvLookAndFeelsInitialization();
  ASSERT_NE(GlobalLookAndFeel(), nullptr);
  TkvLookAndFeel fresh(nullptr);
  EXPECT_EQ(fresh.Master(), GlobalLookAndFeel());
}

}  // namespace
