// What every part of the grid shares: the change objects through which a view
// or the grid asks for a relayout, a resize or a repaint, the grid's update
// lock with the queue that merges those changes, the base of what a drag
// resting over a part of the grid opens, and the grid's cursor numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/kvLookAndFeelPainters.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/System.h"

class TkvCustomGrid;
class TkvCustomGridView;

// ---------------------------------------------------------------------------
// Change objects
// ---------------------------------------------------------------------------

// What a change is known by when the queue looks for the changes that may
// cover it: a change that may cover others offers keys (GetCoverKeys), a
// change that may be covered names the keys of every change that may cover it
// (GetCoveringKeys). Only offered keys that a covered change names are ever
// compared with IsCoveredBy, so merging stays near-linear.
enum class TkvGridChangeKeyKind : std::uint8_t {
  Layout,      // a layout change; Object: its view (nil: the whole grid)
  Size,        // a size change of any kind; Object: its view
  SizeOfKind,  // a size change; Object: its view, Detail: its PreserveMasters
  Data,        // a data change; Object: its view
};

struct TkvGridChangeKey {
  TkvGridChangeKeyKind Kind = TkvGridChangeKeyKind::Layout;
  const void* Object = nullptr;
  std::uintptr_t Detail = 0;
  bool operator==(const TkvGridChangeKey&) const = default;
};
using TkvGridChangeKeys = std::vector<TkvGridChangeKey>;

std::size_t HashGridChangeKey(const TkvGridChangeKey& AKey);
// Combines a hash with another value.
std::size_t CombineGridChangeHash(std::size_t AHash, std::size_t AValue);

// One request of the grid's queue. The grid owns a change from the moment it
// is handed over and frees it after running it (or unexecuted).
class TkvCustomGridChange : public TObject {
  DECLARE_CLASS(TkvCustomGridChange, TObject)
 public:
  TkvCustomGridChange() = default;

  // The grid the change runs for; set just before it runs.
  TkvCustomGrid* Grid() const { return fGrid; }
  void SetGrid(TkvCustomGrid* Value) { fGrid = Value; }

  // Whether, inside a batch of several changes, the change runs while the
  // batch holds the update lock.
  virtual bool RunsLocked() { return true; }
  virtual void Execute() = 0;
  // Whether AChange, of the same batch, makes this change redundant.
  virtual bool IsCoveredBy(TkvCustomGridChange* AChange) { (void)AChange; return false; }
  // Whether an equal duplicate of this change is dropped.
  virtual bool CanBeMerged() { return true; }
  // Equality for merging.
  virtual bool Matches(TkvCustomGridChange* AChange) { return AChange->ClassType() == ClassType(); }
  // Whether the change may wait for the end of an update.
  virtual bool CanBeQueued() { return true; }

  // Equal for changes that match: a descendant that refines Matches refines
  // this as well, or duplicates are found by comparing within one hash.
  virtual std::size_t MergeHash();
  // The keys under which changes this one may cover find it.
  virtual void GetCoverKeys(TkvGridChangeKeys& AKeys) { (void)AKeys; }
  // The keys of every change that may cover this one; False when any change
  // may (the queue then compares it with every other).
  virtual bool GetCoveringKeys(TkvGridChangeKeys& AKeys) { (void)AKeys; return false; }

 private:
  TkvCustomGrid* fGrid = nullptr;
};

// A change for one view of the grid, or, without a view, for the whole grid.
class TkvCustomGridViewChange : public TkvCustomGridChange {
  DECLARE_CLASS(TkvCustomGridViewChange, TkvCustomGridChange)
 public:
  explicit TkvCustomGridViewChange(TkvCustomGridView* AView) : fView(AView) {}

  TkvCustomGridView* View() const { return fView; }

  bool Matches(TkvCustomGridChange* AChange) override;
  std::size_t MergeHash() override;

 private:
  TkvCustomGridView* fView;
};

// Whether AChange offers AKey (for IsCoveredBy tests by kind).
bool GridChangeOffersKey(TkvCustomGridChange* AChange, const TkvGridChangeKey& AKey);

// ---------------------------------------------------------------------------
// Update lock and change queue
// ---------------------------------------------------------------------------

using TkvGridChangeList = std::vector<std::unique_ptr<TkvCustomGridChange>>;

// The grid's update lock and the changes that wait for its end. Inside an
// update, queueable changes are collected; when the outermost update ends
// they are merged (equal ones dropped, covered ones removed) and the rest run
// in arrival order as one batch.
class TkvGridChangeQueue {
 public:
  explicit TkvGridChangeQueue(TkvCustomGrid* AGrid);
  // Frees the waiting changes unexecuted.
  ~TkvGridChangeQueue();
  TkvGridChangeQueue(const TkvGridChangeQueue&) = delete;
  TkvGridChangeQueue& operator=(const TkvGridChangeQueue&) = delete;

  void BeginUpdate();
  // At the outermost end the waiting changes run.
  void EndUpdate();
  // At the outermost end the waiting changes are freed unexecuted.
  void CancelUpdate();
  bool IsUpdateLocked() const { return fLockCount > 0; }
  int LockCount() const { return fLockCount; }

  // Takes ownership: queued while locked (when the change may wait), else run.
  void AddChange(TkvCustomGridChange* AChange);
  // Frees every change for AView that waits or that a running batch has not
  // reached yet, so that none runs for a view that has left.
  void CancelViewChanges(TkvCustomGridView* AView);
  int PendingCount() const { return static_cast<int>(fPending.size()); }
  TkvCustomGridChange* Pending(int AIndex) const { return fPending[AIndex].get(); }

  // While the grid is being destroyed, changes are freed without running.
  void SetDestroying(bool Value) { fDestroying = Value; }

  // Builds the batch that runs from the changes of AList (emptied): a change
  // survives when it matches no earlier one (the first of equal changes
  // stays) and no other change of the batch, earlier or later, covers it;
  // survivors keep their order.
  static void MergeChanges(TkvGridChangeList& AList, TkvGridChangeList& ABatch);

 private:
  void ExecuteChange(std::unique_ptr<TkvCustomGridChange> AChange);
  void ExecuteChanges(TkvGridChangeList& ABatch);
  void ProcessChanges();

  TkvCustomGrid* fGrid;
  TkvGridChangeList fPending;
  // The batches running now, innermost last.
  std::vector<TkvGridChangeList*> fRunning;
  int fLockCount = 0;
  bool fDestroying = false;
};

// ---------------------------------------------------------------------------
// Drag opening
// ---------------------------------------------------------------------------

// What a drag resting over a part of the grid opens after a wait.
class TkvCustomGridDragOpenInfo : public TObject {
  DECLARE_CLASS(TkvCustomGridDragOpenInfo, TObject)
 public:
  TkvCustomGridDragOpenInfo() = default;
  // Whether AInfo opens the same thing: the wait goes on then.
  virtual bool SameAs(TkvCustomGridDragOpenInfo* AInfo) { return AInfo->ClassType() == ClassType(); }
  virtual void Open() = 0;
};

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

// Fixed at start-up from the library's registered cursors.
extern TCursor crkvGridHorzSize, crkvGridVertSize, crkvGridRemove, crkvGridNoDrop, crkvGridDrag,
    crkvGridMultiDrag;
// Loaded by the unit's start-up into the screen's cursor list.
constexpr TCursor crkvGridSelectRow = 4007;

// ---------------------------------------------------------------------------
// Cell helpers
// ---------------------------------------------------------------------------

// A text height plus the padding of a cell that shows one line.
void CellHeightPadding(int& AHeight);
// Normal, hot and pressed as the look and feel draws them; the state is taken modulo 128.
TkvButtonState CellStateToButtonState(int AState);

void kvGridCommonInitialization();
void kvGridCommonFinalization();
