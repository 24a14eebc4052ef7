// The report link of the data-aware grid, with which the application prints
// its result grid and its table list: a grid that loads only part of its
// records is switched to load them all (and to give up its navigation) for
// the build, group rows print the value of the column grouped at their
// level, and the grid's default options print no node images and no tree lines.
#pragma once

#include "classic/dbgrid/qzDBGrid.h"
#include "printing/links/qzPSqzDBCtrlLnk.h"

// The grid link's default options: bands, headers, footers, row footers,
// previews with their grid, grid lines, flat check marks, soft 3D, the row
// footer grid and expand buttons.
inline constexpr TqzTreeListPaintOptions qzDBGridLinkDefaultOptions = TqzTreeListPaintOptions::FromBits(0x260FF);

class TqzDBGridReportLink : public TqzDBTreeListControlReportLink {
  DECLARE_CLASS(TqzDBGridReportLink, TqzDBTreeListControlReportLink)
 public:
  explicit TqzDBGridReportLink(TComponent* AOwner = nullptr);
  TqzDBGrid* DBGrid() const;

  bool NeedsFullLoad() override;
  void SaveLoadMode() override;
  void SetFullLoadMode() override;
  void RestoreLoadMode() override;
  bool IsGrid() const override { return true; }
  bool IgnoresExpandLevel() const override { return false; }
  int GetGroupNodeColumnIndex(TqzTreeListNode* ANode) override;
  void RestoreDefaults() override;

 private:
  TqzDBGridOptionsDB fSavedOptionsDB;
};

// Unit start-up: registers the grid's link row; the shutdown removes it.
void qzPSqzDBGrLnkInitialization();
void qzPSqzDBGrLnkFinalization();
