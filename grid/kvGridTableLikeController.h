// What the controller of a table-like view shares with its descendants
// beyond its class: finding the next focusable index among records or
// items, the directions of scrolling while dragging, and the drag-open info
// that expands a record a drag rests on.
// Part of the table-like view's unit: kvGridCustomTableView.h includes it.
#pragma once

#include <functional>

#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"

class TkvCustomGridRecord;

// The direction codes of scrolling while dragging.
enum : Byte { kvgsdNone = 0, kvgsdLeft = 1, kvgsdRight = 2, kvgsdUp = 3, kvgsdDown = 4 };

// What FindNextIndex asks of a candidate.
using TkvGridIndexTest = std::function<bool(int AIndex)>;

// The next index after (before) AStart among ACount that passes ATest; -1
// when none does. From -1 the search starts at the first index forward, and
// backward at the last only with AWrap. AWrap goes on at the other end and
// sets ACycled; the search ends back at AStart or at its first candidate.
int FindNextIndex(int AStart, int ACount, const TkvGridIndexTest& ATest, bool AForward, bool AWrap, bool& ACycled);

// Expands its record (not its children) when a drag rests on the record's
// expand button for the grid's drag-opening wait. The records may be made
// anew and the view freed during the wait: the info keeps the record's kind
// and index and a liveness link on the view, and finds the record again.
class TkvGridDragOpenInfoExpand : public TkvCustomGridDragOpenInfo {
  DECLARE_CLASS(TkvGridDragOpenInfoExpand, TkvCustomGridDragOpenInfo)
 public:
  explicit TkvGridDragOpenInfoExpand(TkvCustomGridRecord* ARecord);
  // Nil once the view or the record is gone.
  TkvCustomGridRecord* GridRecord() const;
  bool SameAs(TkvCustomGridDragOpenInfo* AInfo) override;
  void Open() override;

 private:
  TWeakRef<TkvCustomGridView> fView;
  int fRecordKind = -1;
  int fRecordIndex = -1;
};
