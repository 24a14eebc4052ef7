#include "grid/kvGridCommon.h"

#include <exception>
#include <functional>
#include <unordered_map>
#include <utility>

#include "foundation/kvControls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridChange)
IMPLEMENT_CLASS(TkvCustomGridViewChange)
IMPLEMENT_CLASS(TkvCustomGridDragOpenInfo)

// ---------------------------------------------------------------------------
// Change objects
// ---------------------------------------------------------------------------

std::size_t CombineGridChangeHash(std::size_t AHash, std::size_t AValue) {
  return AHash ^ (AValue + 0x9e3779b97f4a7c15ULL + (AHash << 6) + (AHash >> 2));
}

std::size_t HashGridChangeKey(const TkvGridChangeKey& AKey) {
  std::size_t h = std::hash<const void*>()(AKey.Object);
  h = CombineGridChangeHash(h, static_cast<std::size_t>(AKey.Kind));
  return CombineGridChangeHash(h, AKey.Detail);
}

std::size_t TkvCustomGridChange::MergeHash() { return std::hash<const void*>()(ClassType()); }

bool TkvCustomGridViewChange::Matches(TkvCustomGridChange* AChange) {
  return inherited::Matches(AChange) && static_cast<TkvCustomGridViewChange*>(AChange)->fView == fView;
}

std::size_t TkvCustomGridViewChange::MergeHash() {
  return CombineGridChangeHash(inherited::MergeHash(), std::hash<const void*>()(fView));
}

bool GridChangeOffersKey(TkvCustomGridChange* AChange, const TkvGridChangeKey& AKey) {
  TkvGridChangeKeys keys;
  AChange->GetCoverKeys(keys);
  for (const TkvGridChangeKey& key : keys)
    if (key == AKey) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Merging
// ---------------------------------------------------------------------------

namespace {

struct TKeyHash {
  std::size_t operator()(const TkvGridChangeKey& AKey) const { return HashGridChangeKey(AKey); }
};
using TOfferMap = std::unordered_map<TkvGridChangeKey, std::vector<int>, TKeyHash>;

// Step (a): the first of equal changes stays. Every change that joins the
// batch is indexed by its merge hash, whether it may be merged or not, since
// a later change is compared with all of them.
void DropDuplicates(TkvGridChangeList& AList, TkvGridChangeList& ABatch) {
  std::unordered_map<std::size_t, int> heads;
  heads.reserve(AList.size());
  std::vector<int> next;
  next.reserve(AList.size());
  for (std::unique_ptr<TkvCustomGridChange>& change : AList) {
    if (!change) continue;
    const auto [head, added] = heads.try_emplace(change->MergeHash(), -1);
    if (change->CanBeMerged()) {
      bool duplicate = false;
      for (int p = head->second; p >= 0 && !duplicate; p = next[p]) duplicate = ABatch[p]->Matches(change.get());
      if (duplicate) {
        change.reset();
        continue;
      }
    }
    next.push_back(head->second);
    head->second = static_cast<int>(ABatch.size());
    ABatch.push_back(std::move(change));
  }
  AList.clear();
}

// What the coverage passes know of each change of the batch.
struct TCoverIndex {
  std::vector<TkvGridChangeKey> Keys;  // the covering keys, change by change
  std::vector<int> KeysStart;          // Keys of change i: [KeysStart[i], KeysStart[i + 1])
  std::vector<char> Unknown;           // any change may cover change i
  bool AnyUnknown = false;
};

void BuildCoverIndex(const TkvGridChangeList& ABatch, TCoverIndex& AIndex, TOfferMap& AOffers) {
  const int n = static_cast<int>(ABatch.size());
  AIndex.KeysStart.reserve(n + 1);
  AIndex.Unknown.assign(n, 0);
  TkvGridChangeKeys keys;
  for (int i = 0; i < n; ++i) {
    AIndex.KeysStart.push_back(static_cast<int>(AIndex.Keys.size()));
    keys.clear();
    if (ABatch[i]->GetCoveringKeys(keys)) {
      AIndex.Keys.insert(AIndex.Keys.end(), keys.begin(), keys.end());
    } else {
      AIndex.Unknown[i] = 1;
      AIndex.AnyUnknown = true;
    }
    keys.clear();
    ABatch[i]->GetCoverKeys(keys);
    for (const TkvGridChangeKey& key : keys) {
      std::vector<int>& offers = AOffers[key];
      if (offers.empty() || offers.back() != i) offers.push_back(i);
    }
  }
  AIndex.KeysStart.push_back(static_cast<int>(AIndex.Keys.size()));
}

}  // namespace

void TkvGridChangeQueue::MergeChanges(TkvGridChangeList& AList, TkvGridChangeList& ABatch) {
  ABatch.clear();
  ABatch.reserve(AList.size());
  DropDuplicates(AList, ABatch);
  const int n = static_cast<int>(ABatch.size());
  if (n < 2) return;

  TCoverIndex index;
  TOfferMap offers;
  BuildCoverIndex(ABatch, index, offers);
  if (offers.empty() && !index.AnyUnknown) return;

  // Step (b): a change goes when a later one covers it; all later ones are
  // still there when it is examined.
  std::vector<char> removed(n, 0);
  for (int i = 0; i < n; ++i) {
    TkvCustomGridChange* change = ABatch[i].get();
    if (index.Unknown[i]) {
      for (int j = i + 1; j < n && !removed[i]; ++j) removed[i] = change->IsCoveredBy(ABatch[j].get());
      continue;
    }
    for (int k = index.KeysStart[i]; k < index.KeysStart[i + 1] && !removed[i]; ++k) {
      const auto found = offers.find(index.Keys[k]);
      if (found == offers.end()) continue;
      const std::vector<int>& list = found->second;
      for (auto j = list.rbegin(); j != list.rend() && *j > i && !removed[i]; ++j)
        removed[i] = change->IsCoveredBy(ABatch[*j].get());
    }
  }

  // Step (c): a survivor goes when an earlier survivor covers it; the
  // earlier ones are all still there when it is examined.
  std::vector<int> survivors;
  survivors.reserve(n);
  for (int i = 0; i < n; ++i)
    if (!removed[i]) survivors.push_back(i);
  for (auto& [key, list] : offers) std::erase_if(list, [&](int i) { return removed[i] != 0; });
  for (int b = static_cast<int>(survivors.size()) - 1; b >= 0; --b) {
    const int i = survivors[b];
    TkvCustomGridChange* change = ABatch[i].get();
    if (index.Unknown[i]) {
      for (int k = 0; k < b && !removed[i]; ++k) removed[i] = change->IsCoveredBy(ABatch[survivors[k]].get());
      continue;
    }
    for (int k = index.KeysStart[i]; k < index.KeysStart[i + 1] && !removed[i]; ++k) {
      const auto found = offers.find(index.Keys[k]);
      if (found == offers.end()) continue;
      for (auto j = found->second.begin(); j != found->second.end() && *j < i && !removed[i]; ++j)
        removed[i] = change->IsCoveredBy(ABatch[*j].get());
    }
  }

  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (removed[i])
      ABatch[i].reset();
    else
      ABatch[kept++] = std::move(ABatch[i]);
  }
  ABatch.resize(kept);
}

// ---------------------------------------------------------------------------
// Update lock and change queue
// ---------------------------------------------------------------------------

TkvGridChangeQueue::TkvGridChangeQueue(TkvCustomGrid* AGrid) : fGrid(AGrid) {}

TkvGridChangeQueue::~TkvGridChangeQueue() = default;

void TkvGridChangeQueue::BeginUpdate() { ++fLockCount; }

void TkvGridChangeQueue::EndUpdate() {
  if (fLockCount > 0 && --fLockCount == 0) ProcessChanges();
}

void TkvGridChangeQueue::CancelUpdate() {
  if (fLockCount > 0 && --fLockCount == 0) {
    const TkvGridChangeList discarded = std::move(fPending);
    fPending.clear();
  }
}

void TkvGridChangeQueue::AddChange(TkvCustomGridChange* AChange) {
  std::unique_ptr<TkvCustomGridChange> change(AChange);
  if (change->CanBeQueued() && fLockCount != 0)
    fPending.push_back(std::move(change));
  else
    ExecuteChange(std::move(change));
}

void TkvGridChangeQueue::CancelViewChanges(TkvCustomGridView* AView) {
  const auto isForView = [AView](const std::unique_ptr<TkvCustomGridChange>& AChange) {
    const auto* change = dynamic_cast<const TkvCustomGridViewChange*>(AChange.get());
    return change && change->View() == AView;
  };
  for (int i = PendingCount() - 1; i >= 0; --i)
    if (isForView(fPending[i])) fPending.erase(fPending.begin() + i);
  // A batch that is running may hold changes for the view further on.
  for (TkvGridChangeList* batch : fRunning)
    for (std::unique_ptr<TkvCustomGridChange>& change : *batch)
      if (change && isForView(change)) change.reset();
}

void TkvGridChangeQueue::ExecuteChange(std::unique_ptr<TkvCustomGridChange> AChange) {
  if (fDestroying) return;
  AChange->SetGrid(fGrid);
  AChange->Execute();
}

void TkvGridChangeQueue::ExecuteChanges(TkvGridChangeList& ABatch) {
  if (ABatch.empty()) return;
  if (ABatch.size() == 1) {
    ExecuteChange(std::move(ABatch[0]));
    return;
  }
  fRunning.push_back(&ABatch);
  BeginUpdate();
  bool locked = true;
  try {
    for (std::unique_ptr<TkvCustomGridChange>& change : ABatch) {
      if (!change) continue;
      if (!change->RunsLocked()) {
        // Changes the batch queued so far run now; those this one raises run at once.
        locked = false;
        EndUpdate();
      }
      if (change) ExecuteChange(std::move(change));
      if (fLockCount == 0) {
        BeginUpdate();
        locked = true;
      }
    }
  } catch (...) {
    // The rest of the batch is freed by its owner; the batch's lock goes, and
    // what the batch queued runs, but the first failure is the one passed on.
    fRunning.pop_back();
    if (locked) {
      try {
        EndUpdate();
      } catch (...) {
      }
    }
    throw;
  }
  fRunning.pop_back();
  if (locked) EndUpdate();
}

void TkvGridChangeQueue::ProcessChanges() {
  TkvGridChangeList list = std::move(fPending);
  fPending.clear();
  TkvGridChangeList batch;
  MergeChanges(list, batch);
  ExecuteChanges(batch);
}

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

TCursor crkvGridHorzSize, crkvGridVertSize, crkvGridRemove, crkvGridNoDrop, crkvGridDrag, crkvGridMultiDrag;

namespace {
HCURSOR gSelectRowCursor = nullptr;
}

// Cell helpers --------------------------------------------------------------------

void CellHeightPadding(int& AHeight) { AHeight += 4; }

TkvButtonState CellStateToButtonState(int AState) {
  switch (AState % 128) {
    case 1:
      return kvbsHot;
    case 2:
      return kvbsPressed;
    default:
      return kvbsNormal;
  }
}

void kvGridCommonInitialization() {
  crkvGridHorzSize = crkvHorzSize;
  crkvGridVertSize = crkvVertSize;
  crkvGridRemove = crkvRemove;
  crkvGridNoDrop = crkvNoDrop;
  crkvGridDrag = crkvDrag;
  crkvGridMultiDrag = crkvMultiDrag;
  gSelectRowCursor = LoadCursorFromResourceName("KV_GRIDSELECTROWCURSOR");
  if (Screen) Screen->SetCursors(crkvGridSelectRow, gSelectRowCursor);
}

void kvGridCommonFinalization() {
  if (Screen && Screen->Cursors(crkvGridSelectRow) == gSelectRowCursor) Screen->SetCursors(crkvGridSelectRow, nullptr);
  if (gSelectRowCursor) DestroyCursor(gSelectRowCursor);
  gSelectRowCursor = nullptr;
}
