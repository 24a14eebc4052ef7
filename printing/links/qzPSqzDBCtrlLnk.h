// The report link of the data-aware tree list: the tree list link over a
// control whose nodes are loaded from a data set. It prints the data-aware
// column kinds (through its own pair of item hooks) and brackets each build:
// the control stops following the data set's record, the data set's controls
// are disabled, its current record and the control's top row are kept, and a
// control that loads only part of its records may be switched to load all of
// them for the build. Everything the bracket changed is given back after the
// build, and also when switching the loading mode fails.
#pragma once

#include "classic/dbgrid/qzDBCtrl.h"
#include "printing/links/qzPSqzTLLnk.h"

class TqzDBTreeListImageColumnHelperMeta : public TqzColumnHelperMeta {
 public:
  using TqzColumnHelperMeta::TqzColumnHelperMeta;
  void GetImageLists(TqzTreeListColumn* AColumn, const TqzImageListProc& AProc) const override;
  TClass ColumnClass() const override;
};

class TqzDBTreeListImageColumnHelper : public TqzTreeListColumnHelper {
  DECLARE_CLASS_META(TqzDBTreeListImageColumnHelper, TqzTreeListColumnHelper, TqzDBTreeListImageColumnHelperMeta)
};

extern TqzTLDataItemClassSelector DBTreeListDataItemClassSelector;
extern TqzTLDataItemInitializer DBTreeListDataItemInitializer;

// The default hooks of the data-aware column classes.
const TqzTLColumnFamily& DBTreeListColumnFamily();
TClass GetDBTreeListDataItemClass(TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink);
void InitializeDBTreeListDataItem(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                                  TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                                  TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn);

class TqzDBTreeListControlReportLink : public TCustomqzTreeListReportLink {
  DECLARE_CLASS(TqzDBTreeListControlReportLink, TCustomqzTreeListReportLink)
 public:
  explicit TqzDBTreeListControlReportLink(TComponent* AOwner = nullptr) : TCustomqzTreeListReportLink(AOwner) {}
  ~TqzDBTreeListControlReportLink() override;
  TCustomqzDBTreeListControl* DBTreeList() const;

  // The loading mode of the build, in slot order.
  virtual bool NeedsFullLoad() { return false; }
  virtual bool CanChangeLoadMode();
  virtual void SaveLoadMode() {}
  virtual void SetFullLoadMode() {}
  virtual void RestoreLoadMode() {}

  void InitializeDataItem(TAbstractqzReportCellData* AItem, TqzTreeListNode* ANode, TqzTreeListColumn* AColumn,
                          TqzTreeListColumn* AActualColumn) override;
  TClass GetDataItemClass(TqzTreeListColumn* AActualColumn, TqzTreeListNode* ANode) override;
  TqzTreeListColumn* GetActualColumn(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode) override;
  TBitmap* GetCheckGlyph(TqzTreeListColumn* AColumn) override;
  bool IsCheckColumn(TqzTreeListColumn* AColumn) override;
  bool IsGraphicColumn(TqzTreeListColumn* AColumn) override;
  // The data-aware family has no hyperlink column.
  bool IsHyperLinkColumn(TqzTreeListColumn*) override { return false; }
  bool SupportsNodeImages() const override { return false; }
  void PrepareConstruct(TqzReportCells* AReportCells) override;
  void UnprepareConstruct(TqzReportCells* AReportCells) override;

  // Whether a build's bracket is open (between the preparation and the end of the build).
  bool InBuildBracket() const { return fBracketDataSet != nullptr; }

 private:
  // Gives back what the bracket changed: the loading mode (when switched),
  // the kept record (when its bookmark is still valid), the top row, the
  // data set's controls and the record-following lock. Every step runs; the
  // first failure is raised after the last.
  void CloseBracket();
  TDataSet* fBracketDataSet = nullptr;
  bool fSavedFollowingLock = false, fSwitched = false, fHasBookmark = false;
  TBookmark fBookmark;
  int fSavedTopIndex = -1;
};

// Unit start-up: registers the data-aware image column helper and installs
// the data-aware item hooks when they are empty; the shutdown undoes it.
void qzPSqzDBCtrlLnkInitialization();
void qzPSqzDBCtrlLnkFinalization();
