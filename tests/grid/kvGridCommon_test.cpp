// The grid's change queue: merging a batch (duplicates, covered changes in
// both directions, changes that name no keys), running inside and outside an
// update, cancelling, changes that may not wait or that run unlocked, a
// raising change, views leaving, and the grid being destroyed.
#include "grid/kvGridCommon.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/kvControls.h"
#include "platform/gui/Forms.h"

namespace {

std::vector<std::string> gLog;
int gLiving = 0;

// Views are only compared: stand-ins of distinct addresses.
char gViewSlots[4];
TkvCustomGridView* ViewNo(int N) { return N ? reinterpret_cast<TkvCustomGridView*>(&gViewSlots[N]) : nullptr; }
int NoOfView(TkvCustomGridView* V) { return V ? static_cast<int>(reinterpret_cast<char*>(V) - gViewSlots) : 0; }

// A logged change for a view: "L1" a layout of view 1 ("L0" the whole grid),
// "R1a" a repaint of area a of view 1, "N1" one that is never merged, "U1" one
// that names no covering keys and is covered by a layout of its view.
class TTestChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TTestChange, TkvCustomGridViewChange)
 public:
  TTestChange(char AKind, int AView, char AArea = ' ')
      : TkvCustomGridViewChange(ViewNo(AView)), fKind(AKind), fArea(AArea) {
    ++gLiving;
  }
  ~TTestChange() override { --gLiving; }
  std::string Text() const {
    std::string s(1, fKind);
    s += std::to_string(NoOfView(View()));
    if (fArea != ' ') s += fArea;
    return s;
  }
  void Execute() override {
    gLog.push_back(Text());
    if (OnExecute) OnExecute(this);
  }
  bool CanBeMerged() override { return fKind != 'N'; }
  bool Matches(TkvCustomGridChange* AChange) override {
    auto* other = static_cast<TTestChange*>(AChange);
    return inherited::Matches(AChange) && other->fKind == fKind && other->fArea == fArea;
  }
  std::size_t MergeHash() override {
    return CombineGridChangeHash(inherited::MergeHash(), static_cast<std::size_t>(fKind * 256 + fArea));
  }
  bool IsCoveredBy(TkvCustomGridChange* AChange) override {
    auto* other = static_cast<TTestChange*>(AChange);
    if (other->fKind != 'L') return false;
    if (fKind == 'R' || fKind == 'U') return other->View() == nullptr || other->View() == View();
    return fKind == 'L' && other->View() == nullptr;
  }
  void GetCoverKeys(TkvGridChangeKeys& AKeys) override {
    if (fKind == 'L') AKeys.push_back({TkvGridChangeKeyKind::Layout, View()});
  }
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override {
    if (fKind == 'U') return false;
    AKeys.push_back({TkvGridChangeKeyKind::Layout, nullptr});
    if (fKind == 'R') AKeys.push_back({TkvGridChangeKeyKind::Layout, View()});
    return true;
  }
  bool RunsLocked() override { return Locked; }
  bool CanBeQueued() override { return Queueable; }

  std::function<void(TTestChange*)> OnExecute;
  bool Locked = true;
  bool Queueable = true;

 private:
  char fKind;
  char fArea;
};
IMPLEMENT_CLASS(TTestChange)

TTestChange* Change(const std::string& AText) {
  return new TTestChange(AText[0], AText[1] - '0', AText.size() > 2 ? AText[2] : ' ');
}

std::vector<std::string> Words(const std::string& AText) {
  std::istringstream in(AText);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Joined(const std::vector<std::string>& AWords) {
  std::string s;
  for (const std::string& w : AWords) s += (s.empty() ? "" : " ") + w;
  return s;
}

struct ChangeQueueFixture : ::testing::Test {
  TkvGridChangeQueue queue{nullptr};
  void SetUp() override { gLog.clear(); }
  void TearDown() override { EXPECT_EQ(gLiving, 0) << "a change was not freed"; }
  // Queues the changes inside one update and answers what ran at its end.
  std::string RunBatch(const std::string& AChanges) {
    gLog.clear();
    queue.BeginUpdate();
    for (const std::string& w : Words(AChanges)) queue.AddChange(Change(w));
    EXPECT_TRUE(gLog.empty());
    queue.EndUpdate();
    return Joined(gLog);
  }
};

TEST_F(ChangeQueueFixture, BatchesRunWhatSurvivesMergingInArrivalOrder) {
  const struct {
    const char* queued;
    const char* runs;
  } cases[] = {
      {"", ""},
      {"R1a", "R1a"},
      {"R1a R1a R1b R1a", "R1a R1b"},    // the first of equal changes stays
      {"R1a R2a R1b", "R1a R2a R1b"},    // distinct changes keep their order
      {"R1a L1 R1b", "L1"},              // covered by a later and by an earlier change
      {"L1 R1a", "L1"},
      {"R2a L1 R1a R2b", "R2a L1 R2b"},  // a layout covers only its own view's repaints
      {"L1 L0 L2", "L0"},                // the whole grid's layout covers every view's
      {"R1a L1 L0", "L0"},               // covered by a change that is itself covered
      {"L0 R1a L0", "L0"},
      {"N1 N1 N1", "N1 N1 N1"},          // never merged
      {"U1 L1", "L1"},                   // no keys: compared with every change
      {"L1 U1", "L1"},
      {"U2 L1 U1", "U2 L1"},
      {"U1 U1 R1a", "U1 R1a"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunBatch(c.queued), c.runs) << "queued: " << c.queued;
}

TEST_F(ChangeQueueFixture, MergingManyChangesKeepsSurvivorsAndOrder) {
  TkvGridChangeList list, batch;
  for (int i = 0; i < 2000; ++i) {
    list.emplace_back(Change(std::string("R") + char('1' + i % 3) + char('a' + i % 20)));
    if (i == 1500) list.emplace_back(Change("L2"));
  }
  TkvGridChangeQueue::MergeChanges(list, batch);
  EXPECT_TRUE(list.empty());
  std::vector<std::string> texts;
  for (const auto& change : batch) texts.push_back(static_cast<TTestChange*>(change.get())->Text());
  // 60 distinct repaints, those of view 2 covered by its layout; first arrivals in order.
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i)
    if (i % 3 != 1) expected.push_back(std::string("R") + char('1' + i % 3) + char('a' + i % 20));
  expected.push_back("L2");
  EXPECT_EQ(texts, expected);
}

// The three passes as plainly written, comparing every pair.
std::vector<std::string> MergedPairwise(const std::vector<std::string>& AQueued) {
  std::vector<std::unique_ptr<TTestChange>> batch;
  for (const std::string& w : AQueued) {
    std::unique_ptr<TTestChange> c(Change(w));
    bool duplicate = false;
    for (const auto& p : batch) duplicate = duplicate || (c->CanBeMerged() && p->Matches(c.get()));
    if (!duplicate) batch.push_back(std::move(c));
  }
  for (int i = 0; i < static_cast<int>(batch.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(batch.size()); ++j)
      if (batch[i]->IsCoveredBy(batch[j].get())) {
        batch.erase(batch.begin() + i--);
        break;
      }
  for (int b = static_cast<int>(batch.size()) - 1; b >= 0; --b)
    for (int k = b - 1; k >= 0; --k)
      if (batch[b]->IsCoveredBy(batch[k].get())) {
        batch.erase(batch.begin() + b);
        break;
      }
  std::vector<std::string> texts;
  for (const auto& c : batch) texts.push_back(c->Text());
  return texts;
}

TEST_F(ChangeQueueFixture, MergingAgreesWithComparingEveryPair) {
  unsigned seed = 12345;
  const auto next = [&seed](unsigned N) { return (seed = seed * 1103515245u + 12345u) / 65536u % N; };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> queued;
    for (unsigned n = next(12); n > 0; --n)
      queued.push_back(std::string(1, "RRRLNU"[next(6)]) + char('0' + next(3)) + char('a' + next(3)));
    for (std::string& w : queued)
      if (w[0] != 'R' && w[0] != 'U') w.resize(2);
    TkvGridChangeList list, batch;
    for (const std::string& w : queued) list.emplace_back(Change(w));
    TkvGridChangeQueue::MergeChanges(list, batch);
    std::vector<std::string> texts;
    for (const auto& c : batch) texts.push_back(static_cast<TTestChange*>(c.get())->Text());
    ASSERT_EQ(texts, MergedPairwise(queued)) << "queued: " << Joined(queued);
  }
}

TEST_F(ChangeQueueFixture, UpdatesNestCancelAndLetUnqueueableChangesThrough) {
  queue.AddChange(Change("R1a"));
  EXPECT_EQ(Joined(gLog), "R1a") << "outside an update a change runs at once";

  gLog.clear();
  queue.BeginUpdate();
  queue.BeginUpdate();
  queue.AddChange(Change("R1b"));
  TTestChange* urgent = Change("R2a");
  urgent->Queueable = false;
  queue.AddChange(urgent);
  EXPECT_EQ(Joined(gLog), "R2a");
  queue.EndUpdate();
  EXPECT_EQ(queue.PendingCount(), 1) << "an inner end runs nothing";
  queue.EndUpdate();
  EXPECT_EQ(Joined(gLog), "R2a R1b");
  EXPECT_FALSE(queue.IsUpdateLocked());

  gLog.clear();
  queue.BeginUpdate();
  queue.BeginUpdate();
  queue.AddChange(Change("L1"));
  queue.CancelUpdate();
  EXPECT_EQ(queue.PendingCount(), 1);
  queue.CancelUpdate();
  EXPECT_EQ(queue.PendingCount(), 0);
  queue.EndUpdate();
  queue.CancelUpdate();
  EXPECT_EQ(queue.LockCount(), 0) << "the lock never goes below zero";
  EXPECT_TRUE(gLog.empty()) << "a cancelled update runs none of its changes";
}

TEST_F(ChangeQueueFixture, UnlockedChangeRunsAfterWhatTheBatchQueuedAndItsOwnRunAtOnce) {
  queue.BeginUpdate();
  TTestChange* first = Change("R1a");
  first->OnExecute = [this](TTestChange*) { queue.AddChange(Change("R3a")); };
  TTestChange* unlocked = Change("R2a");
  unlocked->Locked = false;
  unlocked->OnExecute = [this](TTestChange*) { queue.AddChange(Change("R3b")); };
  TTestChange* last = Change("R1b");
  last->OnExecute = [this](TTestChange*) { queue.AddChange(Change("R3c")); };
  queue.AddChange(first);
  queue.AddChange(unlocked);
  queue.AddChange(last);
  queue.EndUpdate();
  EXPECT_EQ(Joined(gLog), "R1a R3a R2a R3b R1b R3c");
  EXPECT_EQ(queue.LockCount(), 0);
}

TEST_F(ChangeQueueFixture, RaisingChangeFreesTheRestReleasesTheLockAndPassesTheErrorOn) {
  for (bool inBatch : {false, true}) {
    gLog.clear();
    queue.BeginUpdate();
    if (inBatch) queue.AddChange(Change("R1a"));
    TTestChange* failing = Change("R2a");
    failing->OnExecute = [this](TTestChange*) {
      queue.AddChange(Change("R3a"));
      throw std::runtime_error("layout failed");
    };
    queue.AddChange(failing);
    if (inBatch) queue.AddChange(Change("R1b"));
    EXPECT_THROW(queue.EndUpdate(), std::runtime_error);
    EXPECT_EQ(Joined(gLog), inBatch ? "R1a R2a R3a" : "R2a R3a") << "in batch: " << inBatch;
    EXPECT_EQ(queue.LockCount(), 0);
    EXPECT_EQ(queue.PendingCount(), 0);
    EXPECT_EQ(gLiving, 0);
  }
  // The queue works on afterwards.
  EXPECT_EQ(RunBatch("R1a L1"), "L1");
}

TEST_F(ChangeQueueFixture, ChangesOfALeavingViewGoButTheWholeGridsStay) {
  queue.BeginUpdate();
  for (const char* w : {"R1a", "L0", "R2a", "L1"}) queue.AddChange(Change(w));
  queue.CancelViewChanges(ViewNo(1));
  EXPECT_EQ(queue.PendingCount(), 2);
  queue.EndUpdate();
  EXPECT_EQ(Joined(gLog), "L0");

  // A view that leaves while a batch runs: its changes further on do not run.
  gLog.clear();
  queue.BeginUpdate();
  TTestChange* first = Change("R1a");
  first->OnExecute = [this](TTestChange*) { queue.CancelViewChanges(ViewNo(2)); };
  queue.AddChange(first);
  queue.AddChange(Change("R2a"));
  queue.AddChange(Change("R3a"));
  queue.EndUpdate();
  EXPECT_EQ(Joined(gLog), "R1a R3a");
}

TEST_F(ChangeQueueFixture, WhileTheGridIsDestroyedChangesAreFreedUnexecuted) {
  {
    TkvGridChangeQueue dying(nullptr);
    dying.SetDestroying(true);
    dying.AddChange(Change("L0"));
    dying.BeginUpdate();
    dying.AddChange(Change("R1a"));
    dying.AddChange(Change("R1b"));
    dying.EndUpdate();
    dying.BeginUpdate();
    dying.AddChange(Change("R1a"));
  }
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gLiving, 0) << "what still waits goes with the queue";
}

TEST(GridCursors, TheGridsCursorsAreTheLibrarysAndTheRowCursorIsLoaded) {
  EXPECT_EQ(crkvGridHorzSize, crkvHorzSize);
  EXPECT_EQ(crkvGridVertSize, crkvVertSize);
  EXPECT_EQ(crkvGridRemove, crkvRemove);
  EXPECT_EQ(crkvGridNoDrop, crkvNoDrop);
  EXPECT_EQ(crkvGridDrag, crkvDrag);
  EXPECT_EQ(crkvGridMultiDrag, crkvMultiDrag);
  EXPECT_NE(Screen->Cursors(crkvGridSelectRow), Screen->Cursors(crDefault));
}

}  // namespace
