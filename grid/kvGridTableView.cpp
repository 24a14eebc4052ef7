// The table view, its option objects, styles, background bitmaps and
// summary items, and its columns.
#include "grid/kvGridTableView.h"

#include <algorithm>

#include "editors/kvFilterControlUtils.h"
#include "foundation/kvControls.h"
#include "foundation/qzOffice11.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView_p.h"
#include "grid/kvGridLevel.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridTableOptionsView)
IMPLEMENT_CLASS(TkvGridTableOptionsBehavior)
IMPLEMENT_CLASS(TkvGridTableOptionsCustomize)
IMPLEMENT_CLASS(TkvGridTableOptionsSelection)
IMPLEMENT_CLASS(TkvGridTableOptionsData)
IMPLEMENT_CLASS(TkvGridTableDateTimeHandling)
IMPLEMENT_CLASS(TkvGridTableFiltering)
IMPLEMENT_CLASS(TkvGridSpecialRowOptions)
IMPLEMENT_CLASS(TkvGridFilterRowOptions)
IMPLEMENT_CLASS(TkvGridNewItemRowOptions)
IMPLEMENT_CLASS(TkvGridPreview)
IMPLEMENT_CLASS(TkvGridTableBackgroundBitmaps)
IMPLEMENT_CLASS(TkvGridTableViewStyles)
IMPLEMENT_CLASS(TkvGridTableViewStyleSheet)
IMPLEMENT_CLASS(TkvGridTableSummaryItem)
IMPLEMENT_CLASS(TkvGridTableSummaryGroupItemLink)
IMPLEMENT_CLASS(TkvGridColumnOptions)
IMPLEMENT_CLASS(TkvGridColumnStyles)
IMPLEMENT_CLASS(TkvGridRowFooterCellPos)
IMPLEMENT_CLASS(TkvGridGroupSummaryInfo)
IMPLEMENT_CLASS(TkvGridColumnSummary)
IMPLEMENT_CLASS(TkvGridColumn)
IMPLEMENT_CLASS(TkvGridTableView)

using kvgridtable::DefineBoolean;
using kvgridtable::DefineColor;
using kvgridtable::DefineEnum;
using kvgridtable::DefineInteger;
using kvgridtable::Locked;
using kvgridtable::Store;

namespace {

const char* const kvSFilterRowInfoText = "Click here to define a filter";
const char* const kvSNewItemRowInfoText = "Click here to add a new row";
const char* const kvSColumnsCustomizationCaption = "Columns customization";

TkvGridTableView* TableViewOf(const TkvCustomGridOptions* AOptions) {
  return dynamic_cast<TkvGridTableView*>(AOptions->GetGridView());
}

void NotifyDesigner(TkvCustomGridView* AView) {
  if (AView && AView->Grid()) AView->Grid()->DesignerModified();
}

TkvGridViewClasses TableViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TkvGridTableController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewData = TkvGridViewData::StaticClass();
  classes.ViewInfo = TkvGridTableViewInfo::StaticClass();
  classes.ViewInfoCache = TkvCustomGridTableViewInfoCache::StaticClass();
  classes.Painter = TkvGridTablePainter::StaticClass();
  classes.BackgroundBitmaps = TkvGridTableBackgroundBitmaps::StaticClass();
  classes.OptionsBehavior = TkvGridTableOptionsBehavior::StaticClass();
  classes.OptionsData = TkvGridTableOptionsData::StaticClass();
  classes.OptionsSelection = TkvGridTableOptionsSelection::StaticClass();
  classes.OptionsView = TkvGridTableOptionsView::StaticClass();
  classes.Styles = TkvGridTableViewStyles::StaticClass();
  return classes;
}

}  // namespace

// View options ----------------------------------------------------------------------

void TkvGridTableOptionsView::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(source->ColumnAutoWidth());
    SetDataRowHeight(source->DataRowHeight());
    SetExpandButtonsForEmptyDetails(source->ExpandButtonsForEmptyDetails());
    SetFooter(source->Footer());
    SetFooterAutoHeight(source->FooterAutoHeight());
    SetFooterMultiSummaries(source->FooterMultiSummaries());
    SetGridLineColor(source->GridLineColor());
    SetGridLines(source->GridLines());
    SetGroupByBox(source->GroupByBox());
    SetGroupFooterMultiSummaries(source->GroupFooterMultiSummaries());
    SetGroupFooters(source->GroupFooters());
    SetGroupRowHeight(source->GroupRowHeight());
    SetGroupRowStyle(source->GroupRowStyle());
    SetGroupSummaryLayout(source->GroupSummaryLayout());
    SetHeader(source->Header());
    SetHeaderHeight(source->HeaderHeight());
    SetIndicator(source->Indicator());
    SetIndicatorWidth(source->IndicatorWidth());
    fPrevGroupFooters = source->fPrevGroupFooters;
    SetRowSeparatorColor(source->RowSeparatorColor());
    SetRowSeparatorWidth(source->RowSeparatorWidth());
  }
  TkvCustomGridTableOptionsView::Assign(Source);
}

void TkvGridTableOptionsView::SetColumnAutoWidth(bool Value) { Store(this, fColumnAutoWidth, Value, 2); }

void TkvGridTableOptionsView::CheckDataRowHeight(int& AValue) {
  if (AValue < 0) AValue = 0;
  if (AValue > 0) AValue = std::max(AValue, MinDataRowHeight());
}

void TkvGridTableOptionsView::CheckGroupRowHeight(int& AValue) {
  if (AValue < 0) AValue = 0;
  if (AValue > 0) AValue = std::max(AValue, MinGroupRowHeight());
}

void TkvGridTableOptionsView::SetDataRowHeight(int Value) {
  CheckDataRowHeight(Value);
  if (Store(this, fDataRowHeight, Value, 2)) NotifyDesigner(GetGridView());
}

void TkvGridTableOptionsView::SetGroupRowHeight(int Value) {
  CheckGroupRowHeight(Value);
  if (Store(this, fGroupRowHeight, Value, 2)) NotifyDesigner(GetGridView());
}

bool TkvGridTableOptionsView::ExpandButtonsForEmptyDetails() const {
  if (!fExpandButtonsForEmptyDetails) return false;
  TkvCustomGridView* view = GetGridView();
  TkvGridLevel* level = view ? view->Level() : nullptr;
  return !level || level->Options()->TabsForEmptyDetails();
}

void TkvGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  Store(this, fExpandButtonsForEmptyDetails, Value, 1);
}

void TkvGridTableOptionsView::SetFooter(bool Value) { Store(this, fFooter, Value, 2); }
void TkvGridTableOptionsView::SetFooterAutoHeight(bool Value) { Store(this, fFooterAutoHeight, Value, 2); }
void TkvGridTableOptionsView::SetFooterMultiSummaries(bool Value) { Store(this, fFooterMultiSummaries, Value, 2); }
void TkvGridTableOptionsView::SetGridLineColor(TColor Value) { Store(this, fGridLineColor, Value, 1); }
void TkvGridTableOptionsView::SetGridLines(TkvGridLines Value) { Store(this, fGridLines, Value, 2); }
void TkvGridTableOptionsView::SetGroupByBox(bool Value) { Store(this, fGroupByBox, Value, 2); }
void TkvGridTableOptionsView::SetGroupFooterMultiSummaries(bool Value) {
  Store(this, fGroupFooterMultiSummaries, Value, 2);
}

void TkvGridTableOptionsView::SetGroupFooters(TkvGridGroupFootersMode Value) {
  if (fGroupFooters == Value) return;
  fPrevGroupFooters = fGroupFooters;
  fGroupFooters = Value;
  Changed(2);
}

void TkvGridTableOptionsView::SetGroupRowStyle(TkvGridGroupRowStyle Value) { Store(this, fGroupRowStyle, Value, 2); }
void TkvGridTableOptionsView::SetGroupSummaryLayout(TkvGridGroupSummaryLayout Value) {
  Store(this, fGroupSummaryLayout, Value, 2);
}
void TkvGridTableOptionsView::SetHeader(bool Value) { Store(this, fHeader, Value, 2); }
void TkvGridTableOptionsView::SetHeaderHeight(int Value) { Store(this, fHeaderHeight, std::max(Value, 0), 2); }
void TkvGridTableOptionsView::SetIndicator(bool Value) { Store(this, fIndicator, Value, 2); }
void TkvGridTableOptionsView::SetIndicatorWidth(int Value) { Store(this, fIndicatorWidth, std::max(Value, 0), 2); }
void TkvGridTableOptionsView::SetRowSeparatorColor(TColor Value) { Store(this, fRowSeparatorColor, Value, 1); }
void TkvGridTableOptionsView::SetRowSeparatorWidth(int Value) {
  Store(this, fRowSeparatorWidth, std::max(Value, 0), 2);
}

TColor TkvGridTableOptionsView::GetGridLineColor() const {
  TkvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  return fGridLineColor != clDefault || !painter ? fGridLineColor : painter->DefaultColor12();
}

TColor TkvGridTableOptionsView::GetRowSeparatorColor() const {
  TkvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  return fRowSeparatorColor != clDefault || !painter ? fRowSeparatorColor : painter->DefaultColor25();
}

void TkvGridColumnOptions::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableItemOptions::DefineProperties(Filer);
  DefineColumnProperties(Filer);
  using O = TkvGridColumnOptions;
  DefineBoolean(Filer, this, "CellMerging", fCellMerging, false, &O::SetCellMerging);
  DefineBoolean(Filer, this, "GroupFooters", fGroupFooters, true, &O::SetGroupFooters);
  DefineBoolean(Filer, this, "HorzSizing", fHorzSizing, true, &O::SetHorzSizing);
}

void TkvGridTableOptionsCustomize::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableOptionsCustomize::DefineProperties(Filer);
  DefineNamedProperties(Filer, "Column");
  using C = TkvGridTableOptionsCustomize;
  DefineBoolean(Filer, this, "ColumnHidingOnGrouping", fColumnHidingOnGrouping, true, &C::SetColumnHidingOnGrouping);
  DefineBoolean(Filer, this, "ColumnHorzSizing", fColumnHorzSizing, true, &C::SetColumnHorzSizing);
  DefineBoolean(Filer, this, "DataRowSizing", fDataRowSizing, false, &C::SetDataRowSizing);
  DefineBoolean(Filer, this, "GroupBySorting", fGroupBySorting, false, &C::SetGroupBySorting);
  DefineBoolean(Filer, this, "GroupRowSizing", fGroupRowSizing, false, &C::SetGroupRowSizing);
}

void TkvGridTableDateTimeHandling::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableDateTimeHandling::DefineProperties(Filer);
  DefineTableViewProperties(Filer);
}

void TkvGridTableOptionsView::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableOptionsView::DefineProperties(Filer);
  DefineTableViewProperties(Filer);
  using V = TkvGridTableOptionsView;
  DefineBoolean(Filer, this, "ColumnAutoWidth", fColumnAutoWidth, false, &V::SetColumnAutoWidth);
  DefineInteger(Filer, this, "DataRowHeight", fDataRowHeight, 0, &V::SetDataRowHeight);
  DefineBoolean(Filer, this, "ExpandButtonsForEmptyDetails", fExpandButtonsForEmptyDetails, true,
                &V::SetExpandButtonsForEmptyDetails);
  DefineBoolean(Filer, this, "Footer", fFooter, false, &V::SetFooter);
  DefineBoolean(Filer, this, "FooterAutoHeight", fFooterAutoHeight, false, &V::SetFooterAutoHeight);
  DefineBoolean(Filer, this, "FooterMultiSummaries", fFooterMultiSummaries, false, &V::SetFooterMultiSummaries);
  DefineColor(Filer, this, "GridLineColor", fGridLineColor, clDefault, &V::SetGridLineColor);
  DefineEnum(Filer, this, "GridLines", fGridLines, glBoth, glHorizontal, &V::SetGridLines);
  DefineBoolean(Filer, this, "GroupByBox", fGroupByBox, true, &V::SetGroupByBox);
  DefineBoolean(Filer, this, "GroupFooterMultiSummaries", fGroupFooterMultiSummaries, false,
                &V::SetGroupFooterMultiSummaries);
  DefineEnum(Filer, this, "GroupFooters", fGroupFooters, gfInvisible, gfAlwaysVisible, &V::SetGroupFooters);
  DefineInteger(Filer, this, "GroupRowHeight", fGroupRowHeight, 0, &V::SetGroupRowHeight);
  DefineEnum(Filer, this, "GroupRowStyle", fGroupRowStyle, grsStandard, grsOffice11, &V::SetGroupRowStyle);
  DefineEnum(Filer, this, "GroupSummaryLayout", fGroupSummaryLayout, gslStandard, gslAlignWithColumnsAndDistribute,
             &V::SetGroupSummaryLayout);
  DefineBoolean(Filer, this, "Header", fHeader, true, &V::SetHeader);
  DefineInteger(Filer, this, "HeaderHeight", fHeaderHeight, 0, &V::SetHeaderHeight);
  DefineBoolean(Filer, this, "Indicator", fIndicator, false, &V::SetIndicator);
  DefineInteger(Filer, this, "IndicatorWidth", fIndicatorWidth, 12, &V::SetIndicatorWidth);
  DefineColor(Filer, this, "RowSeparatorColor", fRowSeparatorColor, clDefault, &V::SetRowSeparatorColor);
  DefineInteger(Filer, this, "RowSeparatorWidth", fRowSeparatorWidth, 0, &V::SetRowSeparatorWidth);
  TkvGridTableView* view = TableViewOf(this);
  if (!view) return;
  TkvGridNewItemRowOptions* row = view->NewItemRow();
  Filer->DefineProperty(
      "NewItemRow", [row](TReader* r) { row->SetVisible(r->ReadBoolean()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "NewItemRowInfoText", [row](TReader* r) { row->SetInfoText(r->ReadString()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "NewItemRowSeparatorColor",
      [row](TReader* r) {
        if (r->NextValue() == vaIdent)
          row->SetSeparatorColor(StringToColor(r->ReadIdent()));
        else
          row->SetSeparatorColor(static_cast<TColor>(r->ReadInteger()));
      },
      TWriterProc(), false);
  Filer->DefineProperty(
      "NewItemRowSeparatorWidth", [row](TReader* r) { row->SetSeparatorWidth(r->ReadInteger()); }, TWriterProc(),
      false);
}

// Behaviour, customize, selection and filtering options ------------------------------

void TkvGridTableOptionsBehavior::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridTableOptionsBehavior*>(Source)) {
    SetColumnHeaderHints(source->ColumnHeaderHints());
    SetCopyPreviewToClipboard(source->CopyPreviewToClipboard());
    SetExpandMasterRowOnDblClick(source->ExpandMasterRowOnDblClick());
  }
  TkvCustomGridTableOptionsBehavior::Assign(Source);
}

void TkvGridTableOptionsBehavior::SetColumnHeaderHints(bool Value) { Store(this, fColumnHeaderHints, Value, 0); }

void TkvGridTableOptionsBehavior::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableOptionsBehavior::DefineProperties(Filer);
  DefineTableViewProperties(Filer);
  using B = TkvGridTableOptionsBehavior;
  DefineBoolean(Filer, this, "ColumnHeaderHints", fColumnHeaderHints, true, &B::SetColumnHeaderHints);
  DefineBoolean(Filer, this, "CopyPreviewToClipboard", fCopyPreviewToClipboard, true, &B::SetCopyPreviewToClipboard);
  DefineBoolean(Filer, this, "ExpandMasterRowOnDblClick", fExpandMasterRowOnDblClick, true,
                &B::SetExpandMasterRowOnDblClick);
  TkvGridTableView* view = TableViewOf(this);
  if (!view) return;
  Filer->DefineProperty(
      "IncSearchItem",
      [this, view](TReader* r) {
        view->FindColumnWhenLoaded(r->ReadIdent(), [this](TkvGridColumn* AColumn) { SetIncSearchItem(AColumn); });
      },
      [this](TWriter* w) { w->WriteIdent(IncSearchItem()->Name()); },
      IncSearchItem() && !IncSearchItem()->Name().empty());
}
void TkvGridTableOptionsBehavior::SetCopyPreviewToClipboard(bool Value) {
  Store(this, fCopyPreviewToClipboard, Value, 0);
}
void TkvGridTableOptionsBehavior::SetExpandMasterRowOnDblClick(bool Value) {
  Store(this, fExpandMasterRowOnDblClick, Value, 0);
}

void TkvGridTableOptionsCustomize::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridTableOptionsCustomize*>(Source)) {
    SetColumnHidingOnGrouping(source->ColumnHidingOnGrouping());
    SetColumnHorzSizing(source->ColumnHorzSizing());
    SetDataRowSizing(source->DataRowSizing());
    SetGroupBySorting(source->GroupBySorting());
    SetGroupRowSizing(source->GroupRowSizing());
  }
  TkvCustomGridTableOptionsCustomize::Assign(Source);
}

void TkvGridTableOptionsCustomize::SetColumnHidingOnGrouping(bool Value) {
  Store(this, fColumnHidingOnGrouping, Value, 0);
}
void TkvGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) { Store(this, fColumnHorzSizing, Value, 1); }
void TkvGridTableOptionsCustomize::SetDataRowSizing(bool Value) { Store(this, fDataRowSizing, Value, 0); }
void TkvGridTableOptionsCustomize::SetGroupRowSizing(bool Value) { Store(this, fGroupRowSizing, Value, 0); }

void TkvGridTableOptionsCustomize::SetGroupBySorting(bool Value) {
  if (fGroupBySorting == Value) return;
  fGroupBySorting = Value;
  TkvGridTableView* view = TableViewOf(this);
  if (!view) {
    Changed(0);
    return;
  }
  Locked(view, [&] {
    // Every grouped column shows again before the grouping goes.
    while (view->GroupedColumnCount() > 0) view->GroupedColumns(view->GroupedColumnCount() - 1)->ChangeGroupIndex(-1, true);
    view->DataController()->Groups()->ClearGrouping();
    view->DataController()->ClearSorting(false);
    Changed(0);
  });
}

void TkvGridTableOptionsSelection::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridTableOptionsSelection*>(Source))
    SetCellMultiSelect(source->CellMultiSelect());
  TkvCustomGridTableOptionsSelection::Assign(Source);
}

void TkvGridTableOptionsSelection::SetCellMultiSelect(bool Value) {
  if (fCellMultiSelect == Value) return;
  fCellMultiSelect = Value;
  // The coupled settings are set while the new state already holds; the
  // base setters take them.
  TkvCustomGridTableOptionsSelection::SetCellSelect(true);
  TkvCustomGridTableOptionsSelection::SetInvertSelect(!Value);
  TkvCustomGridTableOptionsSelection::SetMultiSelect(Value);
  Changed(0);
}

void TkvGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (fCellMultiSelect && !Value) return;
  TkvCustomGridTableOptionsSelection::SetCellSelect(Value);
}

void TkvGridTableOptionsSelection::SetInvertSelect(bool Value) {
  if (fCellMultiSelect && Value) return;
  TkvCustomGridTableOptionsSelection::SetInvertSelect(Value);
}

void TkvGridTableOptionsSelection::SetMultiSelect(bool Value) {
  if (fCellMultiSelect && !Value) return;
  TkvCustomGridTableOptionsSelection::SetMultiSelect(Value);
}

void TkvGridTableOptionsSelection::DefineProperties(TFiler* Filer) {
  // CellMultiSelect comes first: it decides what the others accept.
  Filer->DefineProperty(
      "CellMultiSelect", [this](TReader* r) { SetCellMultiSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fCellMultiSelect); }, fCellMultiSelect);
  TkvCustomGridTableOptionsSelection::DefineProperties(Filer);
}

void TkvGridTableFiltering::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableFiltering::DefineProperties(Filer);
  using F = TkvGridTableFiltering;
  DefineBoolean(Filer, this, "ColumnFilteredItemsList", ItemFilteredItemsList(), false,
                &F::SetColumnFilteredItemsList);
  DefineBoolean(Filer, this, "ColumnMRUItemsList", ItemMRUItemsList(), true, &F::SetColumnMRUItemsList);
  DefineInteger(Filer, this, "ColumnMRUItemsListCount", ItemMRUItemsListCount(), 5, &F::SetColumnMRUItemsListCount);
  DefineNestedProperty(Filer, "ColumnPopup", ItemPopup(), true);
  TkvGridItemFilterPopupOptions* popup = ItemPopup();
  Filer->DefineProperty(
      "ColumnPopupDropDownWidth", [popup](TReader* r) { popup->SetDropDownWidth(r->ReadInteger()); }, TWriterProc(),
      false);
  Filer->DefineProperty(
      "ColumnPopupMaxDropDownItemCount", [popup](TReader* r) { popup->SetMaxDropDownItemCount(r->ReadInteger()); },
      TWriterProc(), false);
}

// Special rows and the preview ------------------------------------------------------

void TkvGridSpecialRowOptions::Assign(const TPersistent* Source) {
  TkvCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridSpecialRowOptions*>(Source)) {
    if (source->fInfoTextAssigned)
      SetInfoText(source->fInfoText);
    else if (fInfoTextAssigned) {
      fInfoTextAssigned = false;
      fInfoText.clear();
      Changed(1);
    }
    SetSeparatorColor(source->SeparatorColor());
    SetSeparatorWidth(source->SeparatorWidth());
    SetVisible(source->Visible());
  }
}

String TkvGridSpecialRowOptions::InfoText() const {
  if (fInfoTextAssigned) return fInfoText;
  String text;
  GetDefaultInfoText(text);
  return text;
}

void TkvGridSpecialRowOptions::SetInfoText(const String& Value) {
  if (Value == InfoText()) return;
  fInfoText = Value;
  fInfoTextAssigned = true;
  Changed(1);
}

bool TkvGridSpecialRowOptions::IsInfoTextStored() const {
  String text;
  GetDefaultInfoText(text);
  return fInfoTextAssigned && fInfoText != text;
}

void TkvGridSpecialRowOptions::SetSeparatorColor(TColor Value) { Store(this, fSeparatorColor, Value, 1); }
void TkvGridSpecialRowOptions::SetSeparatorWidth(int Value) { Store(this, fSeparatorWidth, std::max(Value, 2), 2); }

void TkvGridSpecialRowOptions::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  VisibleChanged();
}

void TkvGridSpecialRowOptions::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  using O = TkvGridSpecialRowOptions;
  kvgridtable::DefineText(Filer, this, "InfoText", fInfoText, IsInfoTextStored(), &O::SetInfoText);
  DefineColor(Filer, this, "SeparatorColor", fSeparatorColor, clDefault, &O::SetSeparatorColor);
  DefineInteger(Filer, this, "SeparatorWidth", fSeparatorWidth, 6, &O::SetSeparatorWidth);
  DefineBoolean(Filer, this, "Visible", fVisible, false, &O::SetVisible);
}

TColor TkvGridSpecialRowOptions::GetDefaultSeparatorColor() const {
  TkvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  return painter ? painter->DefaultColor17() : clBtnFace;
}

TColor TkvGridSpecialRowOptions::GetSeparatorColor() const {
  return fSeparatorColor == clDefault ? GetDefaultSeparatorColor() : fSeparatorColor;
}

void TkvGridFilterRowOptions::Assign(const TPersistent* Source) {
  TkvGridSpecialRowOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridFilterRowOptions*>(Source)) SetApplyChanges(source->ApplyChanges());
}

void TkvGridFilterRowOptions::SetApplyChanges(TkvGridFilterRowApplyChangesMode Value) {
  Store(this, fApplyChanges, Value, 0);
}

void TkvGridFilterRowOptions::DefineProperties(TFiler* Filer) {
  TkvGridSpecialRowOptions::DefineProperties(Filer);
  DefineEnum(Filer, this, "ApplyChanges", fApplyChanges, fracOnCellExit, fracImmediately,
             &TkvGridFilterRowOptions::SetApplyChanges);
}

void TkvGridFilterRowOptions::GetDefaultInfoText(String& AText) const {
  AText = LocalizeDefaultText(kvSFilterRowInfoText);
}

void TkvGridNewItemRowOptions::GetDefaultInfoText(String& AText) const {
  AText = LocalizeDefaultText(kvSNewItemRowInfoText);
}

void TkvGridFilterRowOptions::VisibleChanged() {
  TkvCustomGridView* view = GetGridView();
  if (auto* data = view ? dynamic_cast<TkvGridViewData*>(view->ViewData()) : nullptr) data->RecreateFilterRow();
  Changed(2);
}

void TkvGridNewItemRowOptions::VisibleChanged() {
  TkvCustomGridView* view = GetGridView();
  // Hidden, the row's record goes: it takes no focus any more.
  if (auto* data = view ? dynamic_cast<TkvCustomGridTableViewData*>(view->ViewData()) : nullptr)
    data->CheckNewItemRecord();
  if (view && view->DataController()) view->DataController()->SetUseNewItemRowForEditing(Visible());
  Changed(2);
}

void TkvGridPreview::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridPreview*>(Source)) {
    SetAutoHeight(source->AutoHeight());
    TkvGridTableView* view = TableViewOf(this);
    TkvGridColumn* column = source->Column();
    SetColumn(view && column ? static_cast<TkvGridColumn*>(view->FindItemByID(column->ID())) : nullptr);
    SetLeftIndent(source->LeftIndent());
    SetMaxLineCount(source->MaxLineCount());
    SetPlace(source->Place());
    SetRightIndent(source->RightIndent());
    SetVisible(source->Visible());
  }
  TkvCustomGridOptions::Assign(Source);
}

void TkvGridPreview::Notification(TComponent* AComponent, TOperation AOperation) {
  TkvCustomGridOptions::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == fColumn) SetColumn(nullptr);
}

void TkvGridPreview::PropertyChanged() { Changed(fVisible ? 2 : 0); }

void TkvGridPreview::SetAutoHeight(bool Value) {
  if (fAutoHeight == Value) return;
  fAutoHeight = Value;
  PropertyChanged();
}

void TkvGridPreview::SetColumn(TkvGridColumn* Value) {
  TkvGridTableView* view = TableViewOf(this);
  if (Value && Value->GridView() != view) Value = nullptr;
  if (fColumn == Value) return;
  TkvGridColumn* old = fColumn;
  Locked(view, [&] {
    // The visible items are worked out again with the new preview column.
    view->SnapshotItemsVisibility();
    fColumn = Value;
    view->NotifyItemsVisibilityChanged();
    if (old) old->Changed(2);
    if (Value) Value->Changed(2);
  });
}

void TkvGridPreview::SetLeftIndent(int Value) {
  Value = std::max(Value, 0);
  if (fLeftIndent == Value) return;
  fLeftIndent = Value;
  PropertyChanged();
}

void TkvGridPreview::SetMaxLineCount(int Value) {
  Value = std::max(Value, 0);
  if (fMaxLineCount == Value) return;
  fMaxLineCount = Value;
  PropertyChanged();
}

void TkvGridPreview::SetPlace(TkvGridPreviewPlace Value) {
  if (fPlace == Value) return;
  fPlace = Value;
  PropertyChanged();
}

void TkvGridPreview::SetRightIndent(int Value) {
  Value = std::max(Value, 0);
  if (fRightIndent == Value) return;
  fRightIndent = Value;
  PropertyChanged();
}

void TkvGridPreview::SetVisible(bool Value) { Store(this, fVisible, Value, 2); }

void TkvGridPreview::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  using P = TkvGridPreview;
  DefineBoolean(Filer, this, "AutoHeight", fAutoHeight, true, &P::SetAutoHeight);
  if (TkvGridTableView* view = TableViewOf(this))
    Filer->DefineProperty(
        "Column",
        [this, view](TReader* r) {
          view->FindColumnWhenLoaded(r->ReadIdent(), [this](TkvGridColumn* AColumn) { SetColumn(AColumn); });
        },
        [this](TWriter* w) { w->WriteIdent(fColumn->Name()); }, fColumn && !fColumn->Name().empty());
  DefineInteger(Filer, this, "LeftIndent", fLeftIndent, 20, &P::SetLeftIndent);
  DefineInteger(Filer, this, "MaxLineCount", fMaxLineCount, 3, &P::SetMaxLineCount);
  DefineEnum(Filer, this, "Place", fPlace, ppBottom, ppTop, &P::SetPlace);
  DefineInteger(Filer, this, "RightIndent", fRightIndent, 5, &P::SetRightIndent);
  DefineBoolean(Filer, this, "Visible", fVisible, false, &P::SetVisible);
}

// Background bitmaps ----------------------------------------------------------------

void TkvGridTableBackgroundBitmaps::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridTableBackgroundBitmaps*>(Source))
    for (int i = IndexFooter; i <= IndexPreview; ++i)
      SetValue(i, const_cast<TkvGridTableBackgroundBitmaps*>(source)->GetValue(i));
  TkvCustomGridTableBackgroundBitmaps::Assign(Source);
}

void TkvGridTableBackgroundBitmaps::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableBackgroundBitmaps::DefineProperties(Filer);
  for (auto [name, index] : {std::pair{"Footer", IndexFooter}, std::pair{"Header", IndexHeader},
                             std::pair{"Group", IndexGroup}, std::pair{"GroupByBox", IndexGroupByBox},
                             std::pair{"Indicator", IndexIndicator}, std::pair{"Preview", IndexPreview}})
    DefineBitmap(Filer, name, index);
}

int TkvGridTableBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) const {
  switch (AIndex) {
    case IndexFooter: return TkvGridTableViewStyles::IndexFooter;
    case IndexHeader: return TkvGridTableViewStyles::IndexHeader;
    case IndexGroup: return TkvGridTableViewStyles::IndexGroup;
    case IndexGroupByBox: return TkvGridTableViewStyles::IndexGroupByBox;
    case IndexIndicator: return TkvGridTableViewStyles::IndexIndicator;
    case IndexPreview: return TkvGridTableViewStyles::IndexPreview;
    default: return TkvCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
  }
}

// Styles ----------------------------------------------------------------------------

namespace {

// Stores a changed style event and reports a property change of the view.
template <class E>
void StoreStyleEvent(TkvGridTableViewStyles* AStyles, E& AField, E AValue) {
  if (AField == AValue) return;
  AField = std::move(AValue);
  if (TkvCustomGridView* view = AStyles->GetGridView()) view->Changed(0);
}

}  // namespace

TkvGridTableView* TkvGridTableViewStyles::GridTableView() const {
  return dynamic_cast<TkvGridTableView*>(GetGridView());
}

void TkvGridTableViewStyles::Assign(const TPersistent* Source) {
  TkvCustomGridTableViewStyles::Assign(Source);
  auto* source = dynamic_cast<const TkvGridTableViewStyles*>(Source);
  if (!source) return;
  for (int index : {8, 9, 10, 11, 12, 13, 14, 15, 17, 16, 18}) SetStyle(index, source->GetStyle(index));
  SetOnGetFooterStyle(source->OnGetFooterStyle());
  SetOnGetFooterStyleEx(source->OnGetFooterStyleEx());
  SetOnGetFooterSummaryStyle(source->OnGetFooterSummaryStyle());
  SetOnGetGroupStyle(source->OnGetGroupStyle());
  SetOnGetGroupSummaryStyle(source->OnGetGroupSummaryStyle());
  SetOnGetHeaderStyle(source->OnGetHeaderStyle());
  SetOnGetPreviewStyle(source->OnGetPreviewStyle());
}

void TkvGridTableViewStyles::SetOnGetFooterStyle(TkvGridGetCellStyleEvent Value) {
  StoreStyleEvent(this, fOnGetFooterStyle, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent Value) {
  StoreStyleEvent(this, fOnGetFooterStyleEx, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent Value) {
  StoreStyleEvent(this, fOnGetFooterSummaryStyle, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetGroupStyle(TkvGridGetGroupStyleEvent Value) {
  StoreStyleEvent(this, fOnGetGroupStyle, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent Value) {
  StoreStyleEvent(this, fOnGetGroupSummaryStyle, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent Value) {
  StoreStyleEvent(this, fOnGetHeaderStyle, std::move(Value));
}
void TkvGridTableViewStyles::SetOnGetPreviewStyle(TkvGridGetCellStyleEvent Value) {
  StoreStyleEvent(this, fOnGetPreviewStyle, std::move(Value));
}

void TkvGridTableViewStyles::GetHeaderParams(TkvGridColumn* AColumn, TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (fOnGetHeaderStyle) fOnGetHeaderStyle(GridTableView(), AColumn, style);
  GetViewParams(IndexHeader, AColumn, style, AParams);
}

void TkvGridTableViewStyles::GetGroupParams(TkvCustomGridRecord* ARecord, int ALevel, TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (fOnGetGroupStyle) fOnGetGroupStyle(GridTableView(), ARecord, ARecord ? ARecord->Level() : ALevel, style);
  GetViewParams(IndexGroup, ARecord, style, AParams);
}

void TkvGridTableViewStyles::GetPreviewParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                              TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (fOnGetPreviewStyle) fOnGetPreviewStyle(GridTableView(), ARecord, AItem, style);
  GetViewParams(IndexPreview, ARecord, style, AParams);
}

void TkvGridTableViewStyles::GetFooterParams(TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int AFooterGroupLevel,
                                             TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  TkvGridTableView* view = GridTableView();
  if (fOnGetFooterStyle) fOnGetFooterStyle(view, ARow, AColumn, style);
  if (fOnGetFooterStyleEx) fOnGetFooterStyleEx(view, ARow, AColumn, AFooterGroupLevel, style);
  if (ASummaryItem && fOnGetFooterSummaryStyle)
    fOnGetFooterSummaryStyle(view, ARow, AColumn, AFooterGroupLevel, ASummaryItem, style);
  GetViewParams(IndexFooter, ARow, style, AParams);
}

void TkvGridTableViewStyles::GetGroupSummaryParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem,
                                                   TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (ARow && fOnGetGroupSummaryStyle)
    fOnGetGroupSummaryStyle(GridTableView(), ARow,
                            ASummaryItem ? dynamic_cast<TkvGridColumn*>(ASummaryItem->GetItemLink()) : nullptr,
                            ASummaryItem, style);
  GetViewParams(IndexGroupSummary, ARow, style, AParams);
}

void TkvGridTableViewStyles::GetFooterCellParams(TkvCustomGridRow* ARow, TkvGridColumn* AColumn,
                                                 int AFooterGroupLevel, TkvDataSummaryItem* ASummaryItem,
                                                 TkvViewParams& AParams) {
  if (AFooterGroupLevel != -1 && ASummaryItem && ASummaryItem->Sorted()) {
    TkvGridRowFooterCellPos cell(ARow, AColumn, AFooterGroupLevel, ASummaryItem);
    GetViewParams(IndexGroupFooterSortedSummary, &cell, nullptr, AParams);
  } else if (AColumn) {
    AColumn->Styles()->GetFooterParams(ARow, AFooterGroupLevel, ASummaryItem, AParams);
  } else {
    GetFooterParams(ARow, nullptr, AFooterGroupLevel, ASummaryItem, AParams);
  }
}

void TkvGridTableViewStyles::GetGroupSummaryCellParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem,
                                                       TkvViewParams& AParams) {
  auto* items = ARow ? dynamic_cast<TkvDataGroupSummaryItems*>(ARow->GetGroupSummaryItems()) : nullptr;
  if (!fSortedSummaryLookup && ASummaryItem && items && items->GetSortedItem() == ASummaryItem) {
    fSortedSummaryLookup = true;
    TkvGridGroupSummaryInfo info(ARow, ASummaryItem);
    try {
      GetViewParams(IndexGroupSortedSummary, &info, nullptr, AParams);
    } catch (...) {
      fSortedSummaryLookup = false;
      throw;
    }
    fSortedSummaryLookup = false;
    return;
  }
  if (auto* column = ASummaryItem ? dynamic_cast<TkvGridColumn*>(ASummaryItem->GetItemLink()) : nullptr)
    column->Styles()->GetGroupSummaryParams(ARow, ASummaryItem, AParams);
  else
    GetGroupSummaryParams(ARow, ASummaryItem, AParams);
}

void TkvGridTableViewStyles::GetGroupSummaryCellContentParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem,
                                                              TkvViewParams& AParams) {
  TkvGridTableView* view = GridTableView();
  if (view && ARow && view->IsCellDrawnSelected(ARow, nullptr, nullptr, false)) {
    // The selection keeps the summary cell's font: its defaults ask the
    // content of the row for the item, or for the row's summary items.
    TObject* content = ASummaryItem;
    if (!content) content = ARow->GetGroupSummaryItems();
    GetSelectionParams(ARow, content, AParams);
  } else {
    GetGroupSummaryCellParams(ARow, ASummaryItem, AParams);
  }
}

void TkvGridTableViewStyles::GetContentParams(TkvCustomGridRecord* ARecord, TObject* AItem, TkvViewParams& AParams) {
  TkvGridTableView* view = GridTableView();
  if (AItem && view && AItem == view->Preview()->Column()) {
    GetPreviewParams(ARecord, view->Preview()->Column(), AParams);
  } else if (dynamic_cast<TkvDataSummaryItem*>(AItem) || dynamic_cast<TkvDataSummaryItems*>(AItem)) {
    GetGroupSummaryCellParams(dynamic_cast<TkvGridGroupRow*>(ARecord), dynamic_cast<TkvDataSummaryItem*>(AItem),
                              AParams);
  } else {
    TkvCustomGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
  }
}

void TkvGridTableViewStyles::GetRecordContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                    TkvViewParams& AParams) {
  if (ARecord && ARecord->IsGroup())
    GetGroupParams(ARecord, -1, AParams);
  else
    TkvCustomGridTableViewStyles::GetRecordContentParams(ARecord, AItem, AParams);
}

void TkvGridTableViewStyles::GetStoredStyles(std::vector<TStoredStyle>& AStyles) const {
  TkvCustomGridTableViewStyles::GetStoredStyles(AStyles);
  AStyles.insert(AStyles.end(),
                 {{"FilterRowInfoText", IndexFilterRowInfoText}, {"Footer", IndexFooter}, {"Group", IndexGroup},
                  {"GroupByBox", IndexGroupByBox}, {"GroupFooterSortedSummary", IndexGroupFooterSortedSummary},
                  {"GroupSortedSummary", IndexGroupSortedSummary}, {"GroupSummary", IndexGroupSummary},
                  {"Header", IndexHeader}, {"NewItemRowInfoText", IndexNewItemRowInfoText},
                  {"Indicator", IndexIndicator}, {"Preview", IndexPreview}});
}

void TkvGridTableViewStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvCustomGridTableViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TkvGridTableView* view = GridTableView();
  const TkvLookAndFeelPainterClass painter =
      view ? view->GetLookAndFeelPainter() : TkvCustomLookAndFeelPainter::Painter();
  auto* record = dynamic_cast<TkvCustomGridRecord*>(AData);
  switch (AIndex) {
    case IndexFilterRowInfoText:
    case IndexNewItemRowInfoText:
      GetContentParams(record, nullptr, AParams);
      AParams.TextColor = clGrayText;
      break;
    case IndexFooter:
      AParams.Color = painter->DefaultColor10();
      AParams.TextColor = painter->DefaultColor11();
      break;
    case IndexGroup:
      // The view's own content rule: the group row's content is this very style.
      TkvCustomGridTableViewStyles::GetRecordContentParams(record, nullptr, AParams);
      if (!view || view->OptionsView()->GroupRowStyle() == grsStandard) {
        AParams.Color = painter->DefaultColor13();
        AParams.TextColor = painter->DefaultColor14();
      } else if (record) {
        AParams.Color = clWindow;
        AParams.TextColor = Office11SchemeGroupLine();
      } else {
        AParams.Color = Office11SchemeGroupBackground();
      }
      break;
    case IndexGroupByBox:
      AParams.Color = painter->DefaultColor15();
      AParams.TextColor = painter->DefaultColor16();
      break;
    case IndexGroupFooterSortedSummary:
      if (auto* cell = dynamic_cast<TkvGridRowFooterCellPos*>(AData); cell && cell->Column)
        cell->Column->Styles()->GetFooterParams(cell->Row, cell->FooterGroupLevel, cell->SummaryItem, AParams);
      else if (cell)
        GetFooterParams(cell->Row, nullptr, cell->FooterGroupLevel, cell->SummaryItem, AParams);
      else
        GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
      break;
    case IndexGroupSortedSummary:
      if (auto* info = dynamic_cast<TkvGridGroupSummaryInfo*>(AData))
        GetGroupSummaryCellParams(info->Row, info->SummaryItem, AParams);
      break;
    case IndexGroupSummary:
      GetRecordContentParams(record, nullptr, AParams);
      break;
    case IndexHeader:
    case IndexIndicator:
      AParams.Color = painter->DefaultColor17();
      AParams.TextColor = painter->DefaultColor18();
      break;
    case IndexPreview:
      GetCellContentParams(record, view ? view->Preview()->Column() : nullptr, AParams);
      AParams.TextColor = painter->DefaultColor24();
      break;
    default: break;
  }
}

// Summary items ---------------------------------------------------------------------

void TkvGridTableSummaryItem::Assign(const TPersistent* Source) {
  TkvDataSummaryItem::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridTableSummaryItem*>(Source)) {
    SetDisplayText(source->DisplayText());
    SetVisibleForCustomization(source->VisibleForCustomization());
  }
}

TkvGridColumn* TkvGridTableSummaryItem::Column() const { return dynamic_cast<TkvGridColumn*>(GetItemLink()); }
void TkvGridTableSummaryItem::SetColumn(TkvGridColumn* Value) { SetItemLink(Value); }

void TkvGridTableSummaryItem::ViewChanged() {
  auto* controller = dynamic_cast<TkvGridDataController*>(GetDataController());
  if (TkvCustomGridView* view = controller ? controller->GetGridView() : nullptr) view->Changed(0);
}

namespace {

// A summary's column, stored by its name; a name of no column of the
// summary's own view links nothing.
void DefineSummaryColumn(TFiler* Filer, TkvCustomDataSummaryItem* AItem) {
  auto* column = dynamic_cast<TkvGridColumn*>(AItem->GetItemLink());
  Filer->DefineProperty(
      "Column",
      [AItem](TReader* r) {
        r->ReadReference(AItem, [AItem](TComponent* AFound) {
          auto* controller = dynamic_cast<TkvGridDataController*>(AItem->GetDataController());
          auto* found = dynamic_cast<TkvGridColumn*>(AFound);
          if (found && controller && found->GetGridView() == controller->GetGridView()) AItem->SetItemLink(found);
        });
      },
      [column](TWriter* w) { w->WriteIdent(column->Name()); }, column && !column->Name().empty());
}

}  // namespace

void TkvGridTableSummaryItem::DefineProperties(TFiler* Filer) {
  DefineSummaryColumn(Filer, this);
  Filer->DefineProperty(
      "DisplayText", [this](TReader* r) { SetDisplayText(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fDisplayText); }, !fDisplayText.empty());
  TkvDataSummaryItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "VisibleForCustomization", [this](TReader* r) { SetVisibleForCustomization(r->ReadBoolean()); },
      [](TWriter* w) { w->WriteBoolean(false); }, !fVisibleForCustomization);
}

void TkvGridTableSummaryGroupItemLink::DefineProperties(TFiler* Filer) {
  TkvDataSummaryGroupItemLink::DefineProperties(Filer);
  DefineSummaryColumn(Filer, this);
}

void TkvGridTableSummaryItem::SetDisplayText(const String& Value) {
  if (fDisplayText == Value) return;
  fDisplayText = Value;
  ViewChanged();
}

void TkvGridTableSummaryItem::SetVisibleForCustomization(bool Value) {
  if (fVisibleForCustomization == Value) return;
  fVisibleForCustomization = Value;
  ViewChanged();
}

TkvGridColumn* TkvGridTableSummaryGroupItemLink::Column() const {
  return dynamic_cast<TkvGridColumn*>(GetItemLink());
}
void TkvGridTableSummaryGroupItemLink::SetColumn(TkvGridColumn* Value) { SetItemLink(Value); }

// The stored layout of a summary item or a group item link: its column by
// the column's stored name.
namespace {

TkvGridColumn* ColumnOf(const TkvCustomDataSummaryItem* AItem) { return dynamic_cast<TkvGridColumn*>(AItem->GetItemLink()); }

void GetStoredColumn(const TkvCustomDataSummaryItem* AItem, const String& AName, Variant& AValue) {
  if (AName != "Column") return;
  String name;
  if (TkvGridColumn* column = ColumnOf(AItem)) column->GetStoredObjectName(name);
  AValue = Variant(name);
}

void SetStoredColumn(TkvCustomDataSummaryItem* AItem, const String& AName, const Variant& AValue) {
  if (AName != "Column") return;
  auto* controller = dynamic_cast<TkvGridDataController*>(AItem->GetDataController());
  auto* view = controller ? dynamic_cast<TkvCustomGridTableView*>(controller->GetGridView()) : nullptr;
  if (!view) return;
  AItem->SetItemLink(dynamic_cast<TkvGridColumn*>(view->FindItemByStoringName(AValue.AsString())));
}

}  // namespace

bool TkvGridTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("Column");
  return false;
}
void TkvGridTableSummaryItem::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  GetStoredColumn(this, AName, AValue);
}
void TkvGridTableSummaryItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  SetStoredColumn(this, AName, AValue);
}

bool TkvGridTableSummaryGroupItemLink::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("Column");
  return true;
}
void TkvGridTableSummaryGroupItemLink::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  GetStoredColumn(this, AName, AValue);
}
void TkvGridTableSummaryGroupItemLink::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  SetStoredColumn(this, AName, AValue);
}

// Column options and summary --------------------------------------------------------

void TkvGridColumnOptions::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridColumnOptions*>(Source)) {
    SetCellMerging(source->CellMerging());
    SetGroupFooters(source->GroupFooters());
    SetHorzSizing(source->HorzSizing());
  }
  TkvCustomGridTableItemOptions::Assign(Source);
}

void TkvGridColumnOptions::SetCellMerging(bool Value) { Store(this, fCellMerging, Value, 1); }
void TkvGridColumnOptions::SetGroupFooters(bool Value) { Store(this, fGroupFooters, Value, 2); }
void TkvGridColumnOptions::SetHorzSizing(bool Value) { Store(this, fHorzSizing, Value, 1); }

TkvDataSummaryItems* TkvGridColumnSummary::Items(bool AFooter, int& AItemIndex) const {
  TkvCustomDataController* controller = Item()->DataController();
  AItemIndex = Item()->Index();
  if (!controller || AItemIndex < 0 || AItemIndex >= controller->GetItemCount()) return nullptr;
  TkvDataSummary* summary = controller->Summary();
  return AFooter ? static_cast<TkvDataSummaryItems*>(summary->FooterSummaryItems())
                 : static_cast<TkvDataSummaryItems*>(summary->DefaultGroupSummaryItems());
}

TkvSummaryKind TkvGridColumnSummary::FooterKind() const {
  int index;
  TkvDataSummaryItems* items = Items(true, index);
  return items ? items->GetItemKind(index, spFooter) : skNone;
}
void TkvGridColumnSummary::SetFooterKind(TkvSummaryKind Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(true, index)) items->SetItemKind(index, spFooter, Value);
}
String TkvGridColumnSummary::FooterFormat() const {
  int index;
  TkvDataSummaryItems* items = Items(true, index);
  return items ? items->GetItemFormat(index, spFooter) : String();
}
void TkvGridColumnSummary::SetFooterFormat(const String& Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(true, index)) items->SetItemFormat(index, spFooter, Value);
}
TkvSummaryKind TkvGridColumnSummary::GroupFooterKind() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items ? items->GetItemKind(index, spFooter) : skNone;
}
void TkvGridColumnSummary::SetGroupFooterKind(TkvSummaryKind Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemKind(index, spFooter, Value);
}
String TkvGridColumnSummary::GroupFooterFormat() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items ? items->GetItemFormat(index, spFooter) : String();
}
void TkvGridColumnSummary::SetGroupFooterFormat(const String& Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemFormat(index, spFooter, Value);
}
TkvSummaryKind TkvGridColumnSummary::GroupKind() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items ? items->GetItemKind(index, spGroup) : skNone;
}
void TkvGridColumnSummary::SetGroupKind(TkvSummaryKind Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemKind(index, spGroup, Value);
}
String TkvGridColumnSummary::GroupFormat() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items ? items->GetItemFormat(index, spGroup) : String();
}
void TkvGridColumnSummary::SetGroupFormat(const String& Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemFormat(index, spGroup, Value);
}
bool TkvGridColumnSummary::SortByGroupFooterSummary() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items && items->GetItemSorted(index, spFooter);
}
void TkvGridColumnSummary::SetSortByGroupFooterSummary(bool Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemSorted(index, spFooter, Value);
}
bool TkvGridColumnSummary::SortByGroupSummary() const {
  int index;
  TkvDataSummaryItems* items = Items(false, index);
  return items && items->GetItemSorted(index, spGroup);
}
void TkvGridColumnSummary::SetSortByGroupSummary(bool Value) {
  int index;
  if (TkvDataSummaryItems* items = Items(false, index)) items->SetItemSorted(index, spGroup, Value);
}

void TkvGridColumnSummary::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridColumnSummary*>(Source)) {
    SetFooterFormat(source->FooterFormat());
    SetFooterKind(source->FooterKind());
    SetGroupFooterFormat(source->GroupFooterFormat());
    SetGroupFooterKind(source->GroupFooterKind());
    SetGroupFormat(source->GroupFormat());
    SetGroupKind(source->GroupKind());
    SetSortByGroupFooterSummary(source->SortByGroupFooterSummary());
    SetSortByGroupSummary(source->SortByGroupSummary());
  }
  TkvCustomGridTableItemCustomOptions::Assign(Source);
}

// Column styles -----------------------------------------------------------------------

TkvGridColumn* TkvGridColumnStyles::Column() const { return static_cast<TkvGridColumn*>(Item()); }

TkvGridTableView* TkvGridColumnStyles::TableView() const {
  TkvGridColumn* column = Column();
  return column ? column->GetGridView() : nullptr;
}

void TkvGridColumnStyles::Assign(const TPersistent* Source) {
  TkvCustomGridTableItemStyles::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridColumnStyles*>(Source)) {
    for (int index = IndexFooter; index <= IndexHeader; ++index) SetStyle(index, source->GetStyle(index));
    SetOnGetFooterStyle(source->OnGetFooterStyle());
    SetOnGetFooterStyleEx(source->OnGetFooterStyleEx());
    SetOnGetFooterSummaryStyle(source->OnGetFooterSummaryStyle());
    SetOnGetGroupSummaryStyle(source->OnGetGroupSummaryStyle());
    SetOnGetHeaderStyle(source->OnGetHeaderStyle());
  }
}

namespace {
template <class E>
void StoreColumnStyleEvent(TkvGridColumnStyles* AStyles, E& AField, E AValue) {
  if (AField == AValue) return;
  AField = std::move(AValue);
  if (TkvGridColumn* column = AStyles->Column()) column->Changed(0);
}
}  // namespace

void TkvGridColumnStyles::SetOnGetFooterStyle(TkvGridGetCellStyleEvent Value) {
  StoreColumnStyleEvent(this, fOnGetFooterStyle, std::move(Value));
}
void TkvGridColumnStyles::SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent Value) {
  StoreColumnStyleEvent(this, fOnGetFooterStyleEx, std::move(Value));
}
void TkvGridColumnStyles::SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent Value) {
  StoreColumnStyleEvent(this, fOnGetFooterSummaryStyle, std::move(Value));
}
void TkvGridColumnStyles::SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent Value) {
  StoreColumnStyleEvent(this, fOnGetGroupSummaryStyle, std::move(Value));
}
void TkvGridColumnStyles::SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent Value) {
  StoreColumnStyleEvent(this, fOnGetHeaderStyle, std::move(Value));
}

void TkvGridColumnStyles::GetFooterParams(TkvCustomGridRow* ARow, int AFooterGroupLevel,
                                          TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams) {
  TkvGridTableView* view = TableView();
  TkvGridColumn* column = Column();
  TkvStyle* style = nullptr;
  if (fOnGetFooterStyle) fOnGetFooterStyle(view, ARow, column, style);
  if (fOnGetFooterStyleEx) fOnGetFooterStyleEx(view, ARow, column, AFooterGroupLevel, style);
  if (ASummaryItem && fOnGetFooterSummaryStyle)
    fOnGetFooterSummaryStyle(view, ARow, column, AFooterGroupLevel, ASummaryItem, style);
  TkvGridRowFooterCellPos cell(ARow, column, AFooterGroupLevel, ASummaryItem);
  GetViewParams(IndexFooter, &cell, style, AParams);
}

void TkvGridColumnStyles::GetGroupSummaryParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem,
                                                TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (ARow && fOnGetGroupSummaryStyle) fOnGetGroupSummaryStyle(TableView(), ARow, Column(), ASummaryItem, style);
  TkvGridGroupSummaryInfo info(ARow, ASummaryItem);
  GetViewParams(IndexGroupSummary, &info, style, AParams);
}

void TkvGridColumnStyles::GetHeaderParams(TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (fOnGetHeaderStyle) fOnGetHeaderStyle(TableView(), Column(), style);
  GetViewParams(IndexHeader, nullptr, style, AParams);
}

void TkvGridColumnStyles::GetStoredStyles(std::vector<TStoredStyle>& AStyles) const {
  TkvCustomGridTableItemStyles::GetStoredStyles(AStyles);
  AStyles.insert(AStyles.end(),
                 {{"Footer", IndexFooter}, {"GroupSummary", IndexGroupSummary}, {"Header", IndexHeader}});
}

void TkvGridColumnStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvGridTableView* view = TableView();
  if (!view || AIndex == IndexContent) {
    TkvCustomGridTableItemStyles::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  // The view's lookups for the same cell, so that its events are heard too.
  TkvGridTableViewStyles* styles = view->Styles();
  switch (AIndex) {
    case IndexFooter:
      if (auto* cell = dynamic_cast<TkvGridRowFooterCellPos*>(AData))
        styles->GetFooterParams(cell->Row, Column(), cell->FooterGroupLevel, cell->SummaryItem, AParams);
      else
        styles->GetFooterParams(nullptr, Column(), -1, nullptr, AParams);
      break;
    case IndexGroupSummary:
      if (auto* info = dynamic_cast<TkvGridGroupSummaryInfo*>(AData))
        styles->GetGroupSummaryParams(info->Row, info->SummaryItem, AParams);
      else
        styles->GetGroupSummaryParams(nullptr, nullptr, AParams);
      break;
    case IndexHeader: styles->GetHeaderParams(Column(), AParams); break;
    default: TkvCustomGridTableItemStyles::GetDefaultViewParams(AIndex, AData, AParams); break;
  }
}

// Columns ---------------------------------------------------------------------------

TkvGridColumn::TkvGridColumn(TComponent* AOwner) : TkvCustomGridTableItem(AOwner) {}

namespace {

// The controller of the column's view; nil without a view or while it goes.
TkvGridTableController* TableControllerOf(const TkvGridColumn* AColumn) {
  TkvGridTableView* view = AColumn->GetGridView();
  if (!view || view->InDestruction()) return nullptr;
  return dynamic_cast<TkvGridTableController*>(view->Controller());
}

}  // namespace

TkvGridColumn::~TkvGridColumn() {
  Destroying();
  SetSelected(false);
  SetPreview(false);
  if (TkvGridTableController* controller = TableControllerOf(this); controller && controller->PressedColumn() == this)
    controller->SetPressedColumn(nullptr);
  fSummary.reset();
  fHeaderGlyph.reset();
}

void TkvGridColumn::CreateSubClasses() {
  TkvCustomGridTableItem::CreateSubClasses();
  fHeaderGlyph = std::make_unique<TBitmap>();
  fHeaderGlyph->SetOnChange(TNotifyEvent(this, &TkvGridColumn::HeaderGlyphChanged));
  TkvGridColumnSummaryClass cls = GetSummaryClass();
  if (!cls || !cls->InheritsFrom(TkvGridColumnSummary::StaticClass()))
    throw EInvalidOperation("A column's summary class must derive from TkvGridColumnSummary");
  fSummary.reset(static_cast<TkvGridColumnSummary*>(cls->Create(this)));
}

void TkvGridColumn::DestroySubClasses() {
  fSummary.reset();
  fHeaderGlyph.reset();
  TkvCustomGridTableItem::DestroySubClasses();
}

TkvCustomGridTableItemCustomOptionsClass TkvGridColumn::GetOptionsClass() const {
  return TkvGridColumnOptions::StaticClass();
}
TkvCustomStylesClass TkvGridColumn::GetStylesClass() const { return TkvGridColumnStyles::StaticClass(); }
TkvGridColumnSummaryClass TkvGridColumn::GetSummaryClass() const { return TkvGridColumnSummary::StaticClass(); }

TkvGridTableView* TkvGridColumn::GetGridView() const { return dynamic_cast<TkvGridTableView*>(GridView()); }

void TkvGridColumn::HeaderGlyphChanged(TObject*) { Changed(1); }

void TkvGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {
  if (fHeaderGlyphAlignmentHorz == Value) return;
  fHeaderGlyphAlignmentHorz = Value;
  Changed(1);
}

void TkvGridColumn::SetHeaderGlyphAlignmentVert(TkvAlignmentVert Value) {
  if (fHeaderGlyphAlignmentVert == Value) return;
  fHeaderGlyphAlignmentVert = Value;
  Changed(1);
}

TAlignment TkvGridColumn::DefaultAlignment() const {
  TkvGridItemDataBinding* binding = DataBinding();
  return binding ? binding->DefaultValuesProvider()->DefaultAlignment() : taLeftJustify;
}

TAlignment TkvGridColumn::FooterAlignmentHorz() const {
  return fFooterAlignmentHorzAssigned ? fFooterAlignmentHorz : DefaultAlignment();
}

void TkvGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  if (Value != FooterAlignmentHorz() || IsLoading()) {
    fFooterAlignmentHorz = Value;
    fFooterAlignmentHorzAssigned = true;
  }
  Changed(1);
}

bool TkvGridColumn::IsFooterAlignmentHorzStored() const {
  return fFooterAlignmentHorzAssigned && fFooterAlignmentHorz != DefaultAlignment();
}

TAlignment TkvGridColumn::GroupSummaryAlignment() const {
  return fGroupSummaryAlignmentAssigned ? fGroupSummaryAlignment : DefaultAlignment();
}

void TkvGridColumn::SetGroupSummaryAlignment(TAlignment Value) {
  if (Value != GroupSummaryAlignment() || IsLoading()) {
    fGroupSummaryAlignment = Value;
    fGroupSummaryAlignmentAssigned = true;
  }
  Changed(1);
}

bool TkvGridColumn::IsGroupSummaryAlignmentStored() const {
  return fGroupSummaryAlignmentAssigned && fGroupSummaryAlignment != DefaultAlignment();
}

void TkvGridColumn::SetSelected(bool AValue) {
  if (fSelected == AValue) return;
  fSelected = AValue;
  TkvGridTableView* view = GetGridView();
  if (!view) return;
  auto& list = view->fSelectedColumns;
  if (AValue)
    list.push_back(this);
  else
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  view->LayoutChanged(true);
}

bool TkvGridColumn::IsPreview() const {
  TkvGridTableView* view = GetGridView();
  return view && view->Preview() && view->Preview()->Column() == this;
}

void TkvGridColumn::SetPreview(bool AValue) {
  TkvGridTableView* view = GetGridView();
  if (!view || !view->Preview()) return;
  if (AValue)
    view->Preview()->SetColumn(this);
  else if (IsPreview())
    view->Preview()->SetColumn(nullptr);
}

bool TkvGridColumn::GetVisible() const { return TkvCustomGridTableItem::GetVisible() && !IsPreview(); }

bool TkvGridColumn::IsVisibleForCustomization() const {
  return TkvCustomGridTableItem::IsVisibleForCustomization() && !IsPreview();
}

bool TkvGridColumn::IsVisibleStored() { return TkvCustomGridTableItem::IsVisibleStored() && !IsPreview(); }

bool TkvGridColumn::CanHorzSize() {
  TkvGridTableView* view = GetGridView();
  return TkvCustomGridTableItem::CanHorzSize() && (!view || view->OptionsCustomize()->ColumnHorzSizing());
}

bool TkvGridColumn::CanCellMerging() {
  TkvGridTableView* view = GetGridView();
  return Options()->CellMerging() && view && view->IsEqualHeightRecords();
}

bool TkvGridColumn::HideOnGrouping() {
  TkvGridTableView* view = GetGridView();
  return view && view->OptionsCustomize()->ColumnHidingOnGrouping();
}

void TkvGridColumn::DoCustomDrawFooterCell(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (fOnCustomDrawFooterCell) fOnCustomDrawFooterCell(GetGridView(), ACanvas, AViewInfo, ADone);
}

void TkvGridColumn::DoCustomDrawHeader(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (fOnCustomDrawHeader) fOnCustomDrawHeader(GetGridView(), ACanvas, AViewInfo, ADone);
}

// The filter row ---------------------------------------------------------------------

namespace {

TkvGridFilterRow* FocusedFilterRow(TkvGridTableView* AView) {
  TkvCustomGridTableController* controller = AView ? AView->TableController() : nullptr;
  return controller ? dynamic_cast<TkvGridFilterRow*>(controller->GetFocusedRecord()) : nullptr;
}

}  // namespace

bool TkvGridColumn::IsFilterRowLikeApplicable() {
  TkvCustomEditProperties* properties = CurrentProperties();
  if (!properties || !DataBinding()) return false;
  TkvFilterEditHelperClass helper = FilterEditsController()->GetHelperClass(properties->ClassType());
  if (!helper) return false;
  BuilderOperatorSet operators;
  helper->GetOperatorSet(properties, DataBinding()->GetValueTypeClass(), operators, false);
  return operators.Contains(boLike);
}

bool TkvGridColumn::CanFocus(TkvCustomGridRecord* ARecord) {
  if (ARecord && dynamic_cast<TkvGridFilterRow*>(ARecord)) return IsVisible() && CanFilter(false);
  return TkvCustomGridTableItem::CanFocus(ARecord);
}

bool TkvGridColumn::CanEdit() {
  if (TkvGridFilterRow* row = FocusedFilterRow(GetGridView())) return CanFocus(row) && GetFocusedCellViewInfo();
  return TkvCustomGridTableItem::CanEdit() && !CanCellMerging();
}

void TkvGridColumn::GetEditValue(Variant& AValue) {
  TkvGridTableView* view = GetGridView();
  TkvGridFilterRow* row = FocusedFilterRow(view);
  if (!row) {
    TkvCustomGridTableItem::GetEditValue(AValue);
    return;
  }
  row->GetValue(Index(), AValue);
  // The table view's own controller keeps the wildcard; a view of another
  // kind of controller filters by the text as typed.
  auto* controller = dynamic_cast<TkvGridTableController*>(view->Controller());
  if (controller && view->FilterRow()->ApplyChanges() == fracImmediately && IsFilterRowLikeApplicable())
    controller->RemoveTrailingWildcard(AValue);
}

void TkvGridColumn::SetEditValue(const Variant& AValue) {
  TkvGridTableView* view = GetGridView();
  TkvGridFilterRow* row = FocusedFilterRow(view);
  if (!row) {
    TkvCustomGridTableItem::SetEditValue(AValue);
    return;
  }
  Variant value = AValue;
  auto* table = dynamic_cast<TkvGridTableController*>(view->Controller());
  if (table && view->FilterRow()->ApplyChanges() == fracImmediately && IsFilterRowLikeApplicable())
    table->AddTrailingWildcard(value);
  row->SetValue(Index(), value);
  // What the editor writes at each change waits: it enters the history once, when the editor goes.
  auto* controller = dynamic_cast<TkvCustomGridTableController*>(view->Controller());
  auto* editing = controller ? dynamic_cast<TkvGridTableEditingController*>(controller->EditingController()) : nullptr;
  if (!editing || !editing->ApplyingFilterValue()) view->Filtering()->AddFilterToHistory(nullptr);
}

// Best fit and automatic widths ------------------------------------------------------

namespace {

IkvGridColumnWidths* WidthsOf(TkvCustomGridPartViewInfo* APart) { return dynamic_cast<IkvGridColumnWidths*>(APart); }

}  // namespace

int TkvGridColumn::GetBestFitWidth() {
  int width = TkvCustomGridTableItem::GetBestFitWidth();
  TkvGridTableView* view = GetGridView();
  if (!view) return width;
  auto* viewInfo = dynamic_cast<TkvGridTableViewInfo*>(view->ViewInfo());
  if (viewInfo) {
    const TkvBorders borders = viewInfo->GetCellBorders(IsRight());
    if (borders.Contains(bLeft)) width += viewInfo->GridLineWidth();
    if (borders.Contains(bRight)) width += viewInfo->GridLineWidth();
  }
  if (VisibleIndex() < 0 || !view->IsVisible()) return width;
  int part = 0;
  if (view->OptionsView()->Header()) {
    IkvGridColumnWidths* header = viewInfo ? WidthsOf(viewInfo->HeaderViewInfo()) : nullptr;
    width = std::max(width, header && header->GetColumnBestFitWidth(this, part) ? part : GetHeaderBestFitWidth());
  }
  if (view->OptionsView()->Footer()) {
    IkvGridColumnWidths* footer = viewInfo ? WidthsOf(viewInfo->FooterViewInfo()) : nullptr;
    width = std::max(width, footer && footer->GetColumnBestFitWidth(this, part) ? part : GetFooterBestFitWidth());
  }
  if (auto* rows = viewInfo ? dynamic_cast<IkvGridColumnWidths*>(viewInfo->RecordsViewInfo()) : nullptr)
    if (rows->GetColumnBestFitWidth(this, part)) width = std::max(width, part);
  return width;
}

int TkvGridColumn::MeasureTextWidth(const String& AText, TFont* AFont) {
  TkvGridTableView* view = GetGridView();
  TkvCanvas* canvas = view && view->ViewInfo() ? view->ViewInfo()->GetCanvas() : nullptr;
  if (!canvas || AText.empty()) return 0;
  if (AFont) canvas->SetFont(AFont);
  return canvas->TextWidth(AText);
}

int TkvGridColumn::GetHeaderBestFitWidth() {
  TkvGridTableView* view = GetGridView();
  TkvViewParams params;
  Styles()->GetHeaderParams(params);
  TkvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  const int borders = painter ? 2 * painter->HeaderBorderWidth() : 0;
  return MeasureTextWidth(GetCaption(), params.Font) + 4 + borders;
}

int TkvGridColumn::GetFooterBestFitWidth() {
  TkvGridTableView* view = GetGridView();
  TkvDataSummary* summary = view->DataController()->Summary();
  int width = 0;
  for (int i = 0; i < summary->FooterSummaryItems()->Count(); ++i) {
    TkvDataSummaryItem* item = summary->FooterSummaryItems()->GetItem(i);
    if (item->GetItemLink() != this) continue;
    TkvViewParams params;
    view->Styles()->GetFooterCellParams(nullptr, this, -1, item, params);
    String text;
    summary->GetFooterSummaryText(i, text);
    width = std::max(width, MeasureTextWidth(text, params.Font) + 4);
  }
  return width;
}

void TkvGridColumn::StoreAutoWidths() {
  TkvGridTableView* view = GetGridView();
  if (!view || !view->OptionsView()->ColumnAutoWidth()) return;
  auto* viewInfo = dynamic_cast<TkvGridTableViewInfo*>(view->ViewInfo());
  IkvGridColumnWidths* header = viewInfo ? WidthsOf(viewInfo->HeaderViewInfo()) : nullptr;
  if (!header) return;
  // The widths are read first: each column's new width changes the layout.
  std::vector<std::pair<TkvGridColumn*, int>> widths;
  for (int i = 0; i < view->VisibleColumnCount(); ++i) {
    int width = 0;
    if (header->GetColumnRealWidth(view->VisibleColumns(i), width)) widths.emplace_back(view->VisibleColumns(i), width);
  }
  Locked(view, [&] {
    for (const auto& [column, width] : widths) column->SetWidth(width);
  });
}

bool TkvGridColumn::IsWidthForced() {
  if (TkvCustomGridTableItem::IsWidthForced()) return true;
  TkvGridTableController* controller = TableControllerOf(this);
  return controller && controller->KeepsWidthWhileSizing(this);
}

void TkvGridColumn::ForceWidth(int AValue) {
  StoreAutoWidths();
  TkvCustomGridTableItem::ForceWidth(AValue);
  StoreAutoWidths();
  Changed(2);
}

void TkvGridColumn::BestFitApplied(bool AFireEvents) {
  TkvCustomGridTableItem::BestFitApplied(AFireEvents);
  if (!AFireEvents) return;
  if (TkvGridTableView* view = GetGridView()) view->DoColumnSizeChanged(this);
}

void TkvGridColumn::DoCustomDrawGroupSummaryCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo,
                                                 TkvDataSummaryItem* ASummaryItem, bool& ADone) {
  if (fOnCustomDrawGroupSummaryCell)
    fOnCustomDrawGroupSummaryCell(this, ACanvas, dynamic_cast<TkvGridGroupRow*>(AViewInfo->GridRecord()), this,
                                  ASummaryItem, AViewInfo, ADone);
}

void TkvGridColumn::DoHeaderClick() {
  if (fOnHeaderClick) fOnHeaderClick(this);
  if (TkvGridTableView* view = GetGridView()) view->DoColumnHeaderClick(this);
}

bool TkvGridColumn::CompareValuesForCellMerging(TkvGridDataRow* ARow1, TkvCustomEditProperties* AProperties1,
                                                const Variant& AValue1, TkvGridDataRow* ARow2,
                                                TkvCustomEditProperties* AProperties2, const Variant& AValue2) {
  bool equal = AProperties1 == AProperties2 && AProperties1 && AProperties1->CompareDisplayValues(AValue1, AValue2);
  if (fOnCompareValuesForCellMerging)
    fOnCompareValuesForCellMerging(this, AProperties1, AValue1, AProperties2, AValue2, equal);
  if (fOnCompareRowValuesForCellMerging)
    fOnCompareRowValuesForCellMerging(this, ARow1, AProperties1, AValue1, ARow2, AProperties2, AValue2, equal);
  return equal;
}

void TkvGridColumn::ChangeGroupIndex(int AValue, bool AShowWhenUngrouped) {
  if (!CanGroup()) return;
  SetGroupIndex(AValue);
  if (AValue == -1) {
    if (AShowWhenUngrouped && WasVisibleBeforeGrouping()) SetVisible(true);
  } else if (HideOnGrouping() && CanHide()) {
    SetVisible(false);
  }
}

void TkvGridColumn::MakeFocused() {
  TkvGridTableView* view = GetGridView();
  if (view && view->FocusedItem() != this) {
    Locked(view, [&] {
      for (TkvGridColumn* column : std::vector<TkvGridColumn*>(view->fSelectedColumns)) column->SetSelected(false);
      SetSelected(true);
    });
  }
  TkvCustomGridTableItem::MakeFocused();
}

bool TkvGridColumn::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("GroupIndex");
  AProperties->Add("Width");
  return TkvCustomGridTableItem::GetStoredProperties(AProperties);
}

void TkvGridColumn::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "Width")
    AValue = Variant(Width());
  else if (AName == "GroupIndex")
    AValue = Variant(GroupIndex());
  else
    TkvCustomGridTableItem::GetStoredPropertyValue(AName, AValue);
}

void TkvGridColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "Width")
    SetWidth(AValue.AsInteger());
  else if (AName == "GroupIndex")
    SetGroupIndex(AValue.AsInteger());
  else
    TkvCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
}

void TkvGridColumn::SetOnCompareRowValuesForCellMerging(TkvGridColumnCompareRowValuesEvent Value) {
  if (fOnCompareRowValuesForCellMerging == Value) return;
  fOnCompareRowValuesForCellMerging = std::move(Value);
  Changed(0);
}
void TkvGridColumn::SetOnCompareValuesForCellMerging(TkvGridColumnCompareValuesEvent Value) {
  if (fOnCompareValuesForCellMerging == Value) return;
  fOnCompareValuesForCellMerging = std::move(Value);
  Changed(0);
}
void TkvGridColumn::SetOnCustomDrawFooterCell(TkvGridColumnCustomDrawHeaderEvent Value) {
  if (fOnCustomDrawFooterCell == Value) return;
  fOnCustomDrawFooterCell = std::move(Value);
  Changed(0);
}
void TkvGridColumn::SetOnCustomDrawHeader(TkvGridColumnCustomDrawHeaderEvent Value) {
  if (fOnCustomDrawHeader == Value) return;
  fOnCustomDrawHeader = std::move(Value);
  Changed(0);
}
void TkvGridColumn::SetOnCustomDrawGroupSummaryCell(TkvGridGroupSummaryCellCustomDrawEvent Value) {
  if (fOnCustomDrawGroupSummaryCell == Value) return;
  fOnCustomDrawGroupSummaryCell = std::move(Value);
  Changed(0);
}
void TkvGridColumn::SetOnHeaderClick(TNotifyEvent Value) {
  if (fOnHeaderClick == Value) return;
  fOnHeaderClick = std::move(Value);
  Changed(0);
}

void TkvGridColumn::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridColumn*>(Source)) {
    SetFooterAlignmentHorz(source->FooterAlignmentHorz());
    SetGroupSummaryAlignment(source->GroupSummaryAlignment());
    SetHeaderGlyph(source->HeaderGlyph());
    SetHeaderGlyphAlignmentHorz(source->HeaderGlyphAlignmentHorz());
    SetHeaderGlyphAlignmentVert(source->HeaderGlyphAlignmentVert());
    SetSummary(source->Summary());
    SetOnCompareRowValuesForCellMerging(source->OnCompareRowValuesForCellMerging());
    SetOnCompareValuesForCellMerging(source->OnCompareValuesForCellMerging());
    SetOnCustomDrawFooterCell(source->OnCustomDrawFooterCell());
    SetOnCustomDrawGroupSummaryCell(source->OnCustomDrawGroupSummaryCell());
    SetOnCustomDrawHeader(source->OnCustomDrawHeader());
    SetOnHeaderClick(source->OnHeaderClick());
  }
  TkvCustomGridTableItem::Assign(Source);
}

namespace {
constexpr const char* kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* kAlignmentVertNames[] = {"vaTop", "vaBottom", "vaCenter"};
constexpr const char* kSortOrderNames[] = {"soNone", "soAscending", "soDescending"};

}  // namespace

void TkvGridColumn::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "BestFitMaxWidth", [this](TReader* r) { SetBestFitMaxWidth(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(BestFitMaxWidth()); }, BestFitMaxWidth() != 0);
  kvgridtable::DefineIdent<TAlignment>(Filer, "FooterAlignmentHorz", kAlignmentNames, FooterAlignmentHorz(),
                          IsFooterAlignmentHorzStored(), [this](TAlignment v) { SetFooterAlignmentHorz(v); });
  Filer->DefineProperty(
      "GroupIndex", [this](TReader* r) { SetGroupIndex(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(GroupIndex()); }, GroupIndex() != -1);
  kvgridtable::DefineIdent<TAlignment>(Filer, "GroupSummaryAlignment", kAlignmentNames, GroupSummaryAlignment(),
                          IsGroupSummaryAlignmentStored(), [this](TAlignment v) { SetGroupSummaryAlignment(v); });
  kvgridtable::DefineIdent<TAlignment>(Filer, "HeaderAlignmentHorz", kAlignmentNames, HeaderAlignmentHorz(),
                          HeaderAlignmentHorz() != taLeftJustify, [this](TAlignment v) { SetHeaderAlignmentHorz(v); });
  kvgridtable::DefineIdent<TkvAlignmentVert>(Filer, "HeaderAlignmentVert", kAlignmentVertNames, HeaderAlignmentVert(),
                                HeaderAlignmentVert() != vaTop,
                                [this](TkvAlignmentVert v) { SetHeaderAlignmentVert(v); });
  Filer->DefineProperty(
      "MinWidth", [this](TReader* r) { SetMinWidth(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(MinWidth()); }, !HasFixedWidth() && MinWidth() != 20);
  Filer->DefineProperty(
      "SortIndex", [this](TReader* r) { SetSortIndex(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(SortIndex()); }, SortIndex() != -1);
  kvgridtable::DefineIdent<TkvDataSortOrder>(Filer, "SortOrder", kSortOrderNames, SortOrder(),
                                SortOrder() != soNone && SortIndex() != -1,
                                [this](TkvDataSortOrder v) { SetSortOrder(v); });
  DefineNestedProperty(Filer, "Styles", Styles(), true);
  Filer->DefineProperty(
      "VisibleForCustomization", [this](TReader* r) { SetVisibleForCustomization(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(VisibleForCustomizationFlag()); },
      VisibleForCustomizationStoredTest() && !IsPreview());
  Filer->DefineProperty(
      "Width", [this](TReader* r) { SetWidth(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(Width()); },
      IsWidthAssigned());
}

// The view --------------------------------------------------------------------------

TkvGridTableView::TkvGridTableView(TComponent* AOwner) : TkvCustomGridTableView(AOwner, TableViewClasses()) {}

TkvGridTableView::TkvGridTableView(TkvControl* AGrid, bool AAssignOwner)
    : TkvCustomGridTableView(AGrid, AAssignOwner, TableViewClasses()) {}

TkvGridTableView::TkvGridTableView(TkvControl* AGrid, bool AAssignOwner, const TkvGridViewClasses& AClasses)
    : TkvCustomGridTableView(AGrid, AAssignOwner, AClasses) {}

TkvGridViewClasses TkvGridTableView::DefaultClasses() { return TableViewClasses(); }

void TkvGridTableView::AfterConstruction() {
  if (Constructed()) return;
  TkvCustomGridTableView::AfterConstruction();
  fFilterRow.reset(static_cast<TkvGridFilterRowOptions*>(GetFilterRowOptionsClass()->Create(this)));
  fNewItemRow.reset(static_cast<TkvGridNewItemRowOptions*>(GetNewItemRowOptionsClass()->Create(this)));
  fPreview.reset(static_cast<TkvGridPreview*>(GetPreviewClass()->Create(this)));
}

// The preview goes first: its column is still an item of the view.
TkvGridTableView::~TkvGridTableView() {
  Destroying();
  if (fPreview) fPreview->SetColumn(nullptr);
  fSelectedColumns.clear();
  ClearItems();
  fPreview.reset();
  fNewItemRow.reset();
  fFilterRow.reset();
}

TkvGridTableOptionsBehavior* TkvGridTableView::OptionsBehavior() const {
  return static_cast<TkvGridTableOptionsBehavior*>(TkvCustomGridTableView::OptionsBehavior());
}
TkvGridTableOptionsCustomize* TkvGridTableView::OptionsCustomize() const {
  return static_cast<TkvGridTableOptionsCustomize*>(TkvCustomGridTableView::OptionsCustomize());
}
TkvGridTableOptionsData* TkvGridTableView::OptionsData() const {
  return static_cast<TkvGridTableOptionsData*>(TkvCustomGridTableView::OptionsData());
}
TkvGridTableOptionsSelection* TkvGridTableView::OptionsSelection() const {
  return static_cast<TkvGridTableOptionsSelection*>(TkvCustomGridTableView::OptionsSelection());
}
TkvGridTableOptionsView* TkvGridTableView::OptionsView() const {
  return static_cast<TkvGridTableOptionsView*>(TkvCustomGridTableView::OptionsView());
}
TkvGridTableViewStyles* TkvGridTableView::Styles() const {
  return static_cast<TkvGridTableViewStyles*>(TkvCustomGridTableView::Styles());
}
TkvGridTableBackgroundBitmaps* TkvGridTableView::BackgroundBitmaps() const {
  return static_cast<TkvGridTableBackgroundBitmaps*>(TkvCustomGridTableView::BackgroundBitmaps());
}
TkvGridTableDateTimeHandling* TkvGridTableView::DateTimeHandling() const {
  return static_cast<TkvGridTableDateTimeHandling*>(TkvCustomGridTableView::DateTimeHandling());
}
TkvGridTableFiltering* TkvGridTableView::Filtering() const {
  return static_cast<TkvGridTableFiltering*>(TkvCustomGridTableView::Filtering());
}

TkvCustomGridTableItemClass TkvGridTableView::GetItemClass() const { return TkvGridColumn::StaticClass(); }
TkvCustomGridOptionsClass TkvGridTableView::GetDateTimeHandlingClass() const {
  return TkvGridTableDateTimeHandling::StaticClass();
}
TkvCustomGridOptionsClass TkvGridTableView::GetFilteringClass() const { return TkvGridTableFiltering::StaticClass(); }
TkvCustomGridOptionsClass TkvGridTableView::GetOptionsCustomizeClass() const {
  return TkvGridTableOptionsCustomize::StaticClass();
}
TCollectionItemClass TkvGridTableView::GetSummaryGroupItemLinkClass() const {
  return TkvGridTableSummaryGroupItemLink::StaticClass();
}
TCollectionItemClass TkvGridTableView::GetSummaryItemClass() const { return TkvGridTableSummaryItem::StaticClass(); }
TkvCustomGridOptionsClass TkvGridTableView::GetFilterRowOptionsClass() const {
  return TkvGridFilterRowOptions::StaticClass();
}
TkvCustomGridOptionsClass TkvGridTableView::GetNewItemRowOptionsClass() const {
  return TkvGridNewItemRowOptions::StaticClass();
}
TkvCustomGridOptionsClass TkvGridTableView::GetPreviewClass() const { return TkvGridPreview::StaticClass(); }

bool TkvGridTableView::HasCellMergingColumns() {
  for (int i = 0; i < VisibleColumnCount(); ++i)
    if (VisibleColumns(i)->CanCellMerging()) return true;
  return false;
}

bool TkvGridTableView::IsEqualHeightRecords() {
  return !(fPreview && fPreview->Active()) && OptionsView()->RowSeparatorWidth() == 0;
}

bool TkvGridTableView::CanScrollContentInPlace() {
  TkvCustomGrid* grid = Grid();
  if (grid && grid->IsUpdateLocked()) return false;
  return !(IsMaster() && GroupedColumnCount() > 0);
}

bool TkvGridTableView::HideExpandButtonsForEmptyDetails() { return !OptionsView()->ExpandButtonsForEmptyDetails(); }

void TkvGridTableView::DoColumnHeaderClick(TkvGridColumn* AColumn) {
  if (fOnColumnHeaderClick) fOnColumnHeaderClick(this, AColumn);
}
void TkvGridTableView::DoColumnPosChanged(TkvGridColumn* AColumn) {
  if (fOnColumnPosChanged) fOnColumnPosChanged(this, AColumn);
}
void TkvGridTableView::DoColumnSizeChanged(TkvGridColumn* AColumn) {
  if (fOnColumnSizeChanged) fOnColumnSizeChanged(this, AColumn);
}
void TkvGridTableView::DoCustomDrawColumnHeader(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo,
                                                bool& ADone) {
  if (fOnCustomDrawColumnHeader) fOnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}
void TkvGridTableView::DoCustomDrawFooterCell(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo,
                                              bool& ADone) {
  if (fOnCustomDrawFooterCell) fOnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}
void TkvGridTableView::DoCustomDrawGroupCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo, bool& ADone) {
  if (fOnCustomDrawGroupCell) fOnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}
void TkvGridTableView::DoCustomDrawGroupSummaryCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo,
                                                    TkvDataSummaryItem* ASummaryItem, bool& ADone) {
  if (fOnCustomDrawGroupSummaryCell)
    fOnCustomDrawGroupSummaryCell(this, ACanvas, dynamic_cast<TkvGridGroupRow*>(AViewInfo->GridRecord()),
                                  ASummaryItem ? ColumnOf(ASummaryItem) : nullptr, ASummaryItem, AViewInfo, ADone);
}
void TkvGridTableView::DoCustomDrawIndicatorCell(TkvCanvas* ACanvas, TkvCustomGridIndicatorItemViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (fOnCustomDrawIndicatorCell) fOnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}
void TkvGridTableView::DoLeftPosChanged() {
  if (fOnLeftPosChanged) fOnLeftPosChanged(this);
}


void TkvGridTableView::SetOnColumnHeaderClick(TkvGridColumnEvent Value) {
  Store(this, fOnColumnHeaderClick, std::move(Value), 0);
}
void TkvGridTableView::SetOnColumnPosChanged(TkvGridColumnEvent Value) {
  Store(this, fOnColumnPosChanged, std::move(Value), 0);
}
void TkvGridTableView::SetOnColumnSizeChanged(TkvGridColumnEvent Value) {
  Store(this, fOnColumnSizeChanged, std::move(Value), 0);
}
void TkvGridTableView::SetOnCustomDrawColumnHeader(TkvGridColumnCustomDrawHeaderEvent Value) {
  Store(this, fOnCustomDrawColumnHeader, std::move(Value), 0);
}
void TkvGridTableView::SetOnCustomDrawFooterCell(TkvGridColumnCustomDrawHeaderEvent Value) {
  Store(this, fOnCustomDrawFooterCell, std::move(Value), 0);
}
void TkvGridTableView::SetOnCustomDrawGroupCell(TkvGridTableCellCustomDrawEvent Value) {
  Store(this, fOnCustomDrawGroupCell, std::move(Value), 0);
}
void TkvGridTableView::SetOnCustomDrawGroupSummaryCell(TkvGridGroupSummaryCellCustomDrawEvent Value) {
  Store(this, fOnCustomDrawGroupSummaryCell, std::move(Value), 0);
}
void TkvGridTableView::SetOnCustomDrawIndicatorCell(TkvGridIndicatorCellCustomDrawEvent Value) {
  Store(this, fOnCustomDrawIndicatorCell, std::move(Value), 0);
}
void TkvGridTableView::SetOnLeftPosChanged(TNotifyEvent Value) {
  Store(this, fOnLeftPosChanged, std::move(Value), 0);
}

bool TkvGridTableView::GetStoredProperties(TStrings* AProperties) {
  for (const char* name : {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"}) AProperties->Add(name);
  return TkvCustomGridTableView::GetStoredProperties(AProperties);
}

void TkvGridTableView::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "Footer")
    AValue = Variant(OptionsView()->Footer());
  else if (AName == "GroupByBox")
    AValue = Variant(OptionsView()->GroupByBox());
  else if (AName == "GroupFooters")
    AValue = Variant(static_cast<int>(OptionsView()->GroupFooters()));
  else if (AName == "NewItemRow")
    AValue = Variant(fNewItemRow->Visible());
  else
    TkvCustomGridTableView::GetStoredPropertyValue(AName, AValue);
}

void TkvGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "Footer") {
    OptionsView()->SetFooter(AValue.AsBoolean());
  } else if (AName == "GroupByBox") {
    OptionsView()->SetGroupByBox(AValue.AsBoolean());
  } else if (AName == "NewItemRow") {
    fNewItemRow->SetVisible(AValue.AsBoolean());
  } else if (AName == "GroupFooters") {
    // An older layout stored a Boolean.
    if (VarIsStr(AValue)) {
      OptionsView()->SetGroupFooters(AValue.AsBoolean() ? gfVisibleWhenExpanded : gfInvisible);
      return;
    }
    const int mode = AValue.AsInteger();
    if (mode >= gfInvisible && mode <= gfAlwaysVisible)
      OptionsView()->SetGroupFooters(static_cast<TkvGridGroupFootersMode>(mode));
  } else {
    TkvCustomGridTableView::SetStoredPropertyValue(AName, AValue);
  }
}

void TkvGridTableView::CopyItemsFrom(TkvCustomGridView* AView) {
  TkvCustomGridTableView::CopyItemsFrom(AView);
  auto* view = dynamic_cast<TkvGridTableView*>(AView);
  if (!view) return;
  OptionsView()->SetDataRowHeight(view->OptionsView()->DataRowHeight());
  OptionsView()->SetFooter(view->OptionsView()->Footer());
  OptionsView()->SetGroupByBox(view->OptionsView()->GroupByBox());
  OptionsView()->SetGroupFooters(view->OptionsView()->GroupFooters());
  OptionsView()->SetGroupRowHeight(view->OptionsView()->GroupRowHeight());
}

void TkvGridTableView::GetCustomizationCaption(String& ACaption) {
  ACaption = LocalizeDefaultText(kvSColumnsCustomizationCaption);
}

void TkvGridTableView::AssignSettings(TkvCustomGridView* ASource) {
  auto* source = dynamic_cast<TkvGridTableView*>(ASource);
  if (source) {
    SetOnColumnHeaderClick(source->OnColumnHeaderClick());
    SetOnColumnPosChanged(source->OnColumnPosChanged());
    SetOnColumnSizeChanged(source->OnColumnSizeChanged());
    SetOnCustomDrawColumnHeader(source->OnCustomDrawColumnHeader());
    SetOnCustomDrawFooterCell(source->OnCustomDrawFooterCell());
    SetOnCustomDrawGroupCell(source->OnCustomDrawGroupCell());
    SetOnCustomDrawGroupSummaryCell(source->OnCustomDrawGroupSummaryCell());
    SetOnCustomDrawIndicatorCell(source->OnCustomDrawIndicatorCell());
    SetOnLeftPosChanged(source->OnLeftPosChanged());
  }
  TkvCustomGridTableView::AssignSettings(ASource);
  if (source) {
    fFilterRow->Assign(source->FilterRow());
    fNewItemRow->Assign(source->NewItemRow());
    fPreview->Assign(source->Preview());
  }
}

void TkvGridTableView::DetailDataChanged(TkvCustomGridView* ADetail) {
  TkvCustomGridTableView::DetailDataChanged(ADetail);
  if (HideExpandButtonsForEmptyDetails()) SizeChanged(false, false);
}

bool TkvGridTableView::IsRecordHeightUniform() {
  if (!TkvCustomGridTableView::IsRecordHeightUniform() || (fPreview && fPreview->Active()) ||
      GroupedColumnCount() > 0 || IsMaster())
    return false;
  auto* info = dynamic_cast<TkvGridTableViewInfo*>(ViewInfo());
  TkvGridRowsViewInfo* rows = info ? info->RecordsViewInfo() : nullptr;
  return !(rows && rows->HasPartlyVisibleSpecialRow());
}

bool TkvGridTableView::NeedsSizeChangeOnResize() {
  return TkvCustomGridTableView::NeedsSizeChangeOnResize() || OptionsView()->ColumnAutoWidth() ||
         (fPreview && fPreview->Active()) || IsMaster();
}

bool TkvGridTableView::CanOffsetRecords(int ARecordCountDelta) {
  return TkvCustomGridTableView::CanOffsetRecords(ARecordCountDelta) && !IsMaster();
}

bool TkvGridTableView::IsRecordHeightDependsOnData() {
  return TkvCustomGridTableView::IsRecordHeightDependsOnData() || (fPreview->Active() && fPreview->AutoHeight());
}

bool TkvGridTableView::IsRecordCellSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                            TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus) {
  auto* row = dynamic_cast<TkvCustomGridRow*>(ARecord);
  if (OptionsSelection()->CellMultiSelect() && row && row->SupportsCellMultiSelect()) {
    auto* column = dynamic_cast<TkvGridColumn*>(AItem);
    const bool focusedCell = AItem && AItem == FocusedItem() &&
                             (AUseViewInfoFocus ? ViewInfoRecordFocused(ARecord) : IsRecordFocusDrawn(ARecord));
    return column && column->Selected() && !focusedCell;
  }
  return TkvCustomGridTableView::IsRecordCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfoFocus);
}

void TkvGridTableView::GetItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems, bool ACopyAll) {
  TkvCustomGridTableView::GetItemsForClipboard(AItems, ACopyAll);
  if (!ACopyAll && OptionsSelection()->CellMultiSelect())
    for (size_t i = AItems.size(); i-- > 0;)
      if (!static_cast<TkvGridColumn*>(AItems[i])->Selected()) AItems.erase(AItems.begin() + static_cast<long>(i));
  if (OptionsBehavior()->CopyPreviewToClipboard() && fPreview->Active()) AItems.push_back(fPreview->Column());
}

void TkvGridTableView::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableView::DefineProperties(Filer);
  DefineNestedProperty(Filer, "BackgroundBitmaps", BackgroundBitmaps(), true);
  DefineNestedProperty(Filer, "DataController", DataController(), true);
  DefineNestedProperty(Filer, "DateTimeHandling", DateTimeHandling(), true);
  DefineNestedProperty(Filer, "FilterBox", FilterBox(), true);
  DefineNestedProperty(Filer, "Filtering", Filtering(), true);
  DefineNestedProperty(Filer, "FilterRow", fFilterRow.get(), true);
  DefineNestedProperty(Filer, "NewItemRow", fNewItemRow.get(), true);
  DefineNestedProperty(Filer, "OptionsBehavior", OptionsBehavior(), true);
  DefineNestedProperty(Filer, "OptionsCustomize", OptionsCustomize(), true);
  DefineNestedProperty(Filer, "OptionsData", OptionsData(), true);
  DefineNestedProperty(Filer, "OptionsSelection", OptionsSelection(), true);
  DefineNestedProperty(Filer, "OptionsView", OptionsView(), true);
  DefineNestedProperty(Filer, "Preview", fPreview.get(), true);
  DefineNestedProperty(Filer, "Styles", Styles(), true);
}

void TkvGridTableView::FindColumnWhenLoaded(const String& AName, std::function<void(TkvGridColumn*)> ASet) {
  if (ComponentState().Contains(csLoading)) {
    fColumnsToFind.emplace_back(AName, std::move(ASet));
    return;
  }
  ASet(dynamic_cast<TkvGridColumn*>(FindItemByName(AName)));
}

void TkvGridTableView::Loaded() {
  TkvCustomGridTableView::Loaded();
  // The columns of the form are there now.
  const auto found = std::move(fColumnsToFind);
  fColumnsToFind.clear();
  for (const auto& [name, set] : found) set(dynamic_cast<TkvGridColumn*>(FindItemByName(name)));
}

// Registration ----------------------------------------------------------------------

namespace {
int gTableViewInitCount = 0;
}  // namespace

void kvGridTableViewInitialization() {
  if (gTableViewInitCount++ > 0) return;
  GridRegisteredViews()->Register(TkvGridTableView::StaticClass(), "Table");
  RegisterClass(TkvGridColumn::StaticClass());
  RegisterClass(TkvGridTableViewStyleSheet::StaticClass());
}

void kvGridTableViewFinalization() {
  if (gTableViewInitCount == 0 || --gTableViewInitCount > 0) return;
  if (TkvGridRegisteredViews* views = GridRegisteredViews()) views->Unregister(TkvGridTableView::StaticClass());
}
