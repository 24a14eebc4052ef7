// The published data-aware grid: one band, one row per record, footers with
// the columns' summaries, and its option sets over the tree list's options.
#pragma once

#include "classic/dbgrid/qzDBCtrl.h"

enum TqzDBGridOptionDB {
  edgoCanAppend, edgoCancelOnExit, edgoCanDelete, edgoCanInsert, edgoCanNavigation, edgoConfirmDelete,
  edgoLoadAllRecords, edgoPartialLoad, edgoSmartRefresh, edgoSmartReload, edgoSyncSelection, edgoUseBookmarks
};
constexpr TqzDBGridOptionDB SetHigh(TqzDBGridOptionDB) { return edgoUseBookmarks; }
using TqzDBGridOptionsDB = TSet<TqzDBGridOptionDB>;
// The flags whose change loads the records afresh.
constexpr TqzDBGridOptionsDB qzDBGridLoadingOptions{edgoLoadAllRecords, edgoPartialLoad, edgoSmartReload};

enum TqzDBGridOptionView {
  edgoAutoWidth, edgoBandHeaderWidth, edgoDrawEndEllipsis, edgoHideFocusRect, edgoHotTrack, edgoIndicator,
  edgoInvertSelect, edgoPreview, edgoRowAutoHeight, edgoRowSelect, edgoUseBitmap
};
constexpr TqzDBGridOptionView SetHigh(TqzDBGridOptionView) { return edgoUseBitmap; }
using TqzDBGridOptionsView = TSet<TqzDBGridOptionView>;

enum TqzDBGridOptionBehavior {
  edgoAutoSearch, edgoAutoSort, edgoCaseInsensitive, edgoCollapsedReload, edgoDragScroll, edgoEditing,
  edgoEnterShowEditor, edgoEnterThrough, edgoHorzThrough, edgoImmediateEditor, edgoMultiSelect, edgoMultiSort,
  edgoTabs, edgoTabThrough, edgoVertThrough
};
constexpr TqzDBGridOptionBehavior SetHigh(TqzDBGridOptionBehavior) { return edgoVertThrough; }
using TqzDBGridOptionsBehavior = TSet<TqzDBGridOptionBehavior>;

// The older single option set.
enum TqzDBGridOption {
  egoAutoWidth, egoCanAppend, egoCanDelete, egoCanInsert, egoCanNavigation, egoColumnMoving, egoColumnSizing,
  egoEditing, egoEnterShowEditor, egoImmediateEditor, egoIndicator, egoLoadAllRecords, egoMultiSelect, egoPreview,
  egoRowSelect, egoTabs, egoTabThrough
};
constexpr TqzDBGridOption SetHigh(TqzDBGridOption) { return egoTabThrough; }
using TqzDBGridOptions = TSet<TqzDBGridOption>;

class TqzDBGrid : public TCustomqzDBTreeListControl {
  DECLARE_CLASS(TqzDBGrid, TCustomqzDBTreeListControl)
 public:
  explicit TqzDBGrid(TComponent* AOwner);
  ~TqzDBGrid() override;

  TqzDBGridOptionsDB GetOptionsDB() const { return fOptionsDB; }
  TqzDBGridOptionsDB OptionsDB() const { return fOptionsDB; }
  void SetOptionsDB(TqzDBGridOptionsDB Value);
  TqzDBGridOptionsView GetOptionsView() const;
  TqzDBGridOptionsView OptionsView() const { return GetOptionsView(); }
  void SetOptionsView(TqzDBGridOptionsView Value);
  TqzDBGridOptionsBehavior GetOptionsBehavior() const;
  TqzDBGridOptionsBehavior OptionsBehavior() const { return GetOptionsBehavior(); }
  void SetOptionsBehavior(TqzDBGridOptionsBehavior Value);
  // The older set; the tree list's own Options stay reachable beside it.
  using TCustomqzDBTreeListControl::SetOptions;
  TqzDBGridOptions GetOptions() const;
  void SetOptions(TqzDBGridOptions Value);

  bool ShowSummaryFooter() const { return ShowFooter(); }
  void SetShowSummaryFooter(bool Value) { SetShowFooter(Value); }
  // Put between a summary's text and the next one of the same footer cell.
  const String& SummarySeparator() const { return fSummarySeparator; }
  void SetSummarySeparator(const String& Value);
  // How many reloads the option changes caused (for the grid's users who
  // refresh dependent views).
  int ReloadCount() const { return fReloadCount; }

  void GetFilterCloseHint(String& Text) override { Text = "Clear Filter"; }

 protected:
  bool CanDeleteRecord() override { return fOptionsDB.Contains(edgoCanDelete); }
  bool CanInsertRecord() override { return fOptionsDB.Contains(edgoCanInsert); }

 private:
  TqzDBGridOptionsDB fOptionsDB{edgoCanAppend, edgoCanDelete, edgoCanInsert, edgoCanNavigation,
                                edgoConfirmDelete, edgoLoadAllRecords, edgoUseBookmarks};
  bool fCollapsedReload = false;
  String fSummarySeparator = ", ";
  int fReloadCount = 0;
};
