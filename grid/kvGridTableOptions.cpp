// The option objects of a table-like view and of its items: each setter
// does nothing for an unchanged value, stores a changed one and reports the
// change with its kind (0 a property, 1 the layout, 2 the size).
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomTableView_p.h"

using kvgridtable::DefineBoolean;
using kvgridtable::DefineEnum;
using kvgridtable::DefineInteger;
using kvgridtable::DefineText;
using kvgridtable::Locked;
using kvgridtable::Store;

IMPLEMENT_CLASS(TkvCustomGridTableOptionsBehavior)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsCustomize)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsData)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsSelection)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsView)
IMPLEMENT_CLASS(TkvCustomGridTableDateTimeHandling)
IMPLEMENT_CLASS(TkvCustomGridTableBackgroundBitmaps)
IMPLEMENT_CLASS(TkvCustomGridTableViewStyles)
IMPLEMENT_CLASS(TkvCustomGridTableItemCustomOptions)
IMPLEMENT_CLASS(TkvCustomGridTableItemOptions)
IMPLEMENT_CLASS(TkvCustomGridTableItemStyles)
IMPLEMENT_CLASS(TkvGridCellPos)
IMPLEMENT_CLASS(TkvGridDataCellPos)

TkvGridCellPos::TkvGridCellPos(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem)
    : Record(ARecord), Item(AItem), Content(AItem) {}

namespace {

TkvCustomGridTableView* TableViewOf(const TkvCustomGridOptions* AOptions) {
  return dynamic_cast<TkvCustomGridTableView*>(AOptions->GetGridView());
}

// A running incremental search ends (AItemIndex -1: whatever item it searches).
void EndIncSearch(TkvCustomDataController* AController, int AItemIndex) {
  if (!AController) return;
  TkvDataControllerSearch* search = AController->Search();
  if (search->IsSearching() && (AItemIndex < 0 || search->GetItemIndex() == AItemIndex)) search->Cancel();
}

}  // namespace

// Behaviour -------------------------------------------------------------------------

void TkvCustomGridTableOptionsBehavior::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsBehavior*>(Source)) {
    SetAlwaysShowEditor(source->AlwaysShowEditor());
    SetBestFitMaxRecordCount(source->BestFitMaxRecordCount());
    SetCellHints(source->CellHints());
    SetCopyCaptionsToClipboard(source->CopyCaptionsToClipboard());
    SetDragDropText(source->DragDropText());
    SetDragFocusing(source->DragFocusing());
    SetDragHighlighting(source->DragHighlighting());
    SetDragOpening(source->DragOpening());
    SetDragScrolling(source->DragScrolling());
    SetFocusCellOnCycle(source->FocusCellOnCycle());
    SetFocusCellOnTab(source->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(source->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(source->GoToNextCellOnEnter());
    SetImmediateEditor(source->ImmediateEditor());
    SetIncSearch(source->IncSearch());
    // The other view's item stands for this view's item of the same ID.
    TkvCustomGridTableView* view = TableViewOf(this);
    TkvCustomGridTableItem* item = source->IncSearchItem();
    SetIncSearchItem(view && item ? view->FindItemByID(item->ID()) : nullptr);
    SetNavigatorHints(source->NavigatorHints());
    SetPullFocusing(source->PullFocusing());
  }
  TkvCustomGridOptionsBehavior::Assign(Source);
}

void TkvCustomGridTableOptionsBehavior::SetAlwaysShowEditor(bool Value) { Store(this, fAlwaysShowEditor, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetBestFitMaxRecordCount(int Value) {
  Store(this, fBestFitMaxRecordCount, Value < 0 ? 0 : Value, 0);
}

void TkvCustomGridTableOptionsBehavior::SetCellHints(bool Value) { Store(this, fCellHints, Value, 0); }
void TkvCustomGridTableOptionsBehavior::SetCopyCaptionsToClipboard(bool Value) {
  Store(this, fCopyCaptionsToClipboard, Value, 0);
}
void TkvCustomGridTableOptionsBehavior::SetDragDropText(bool Value) { Store(this, fDragDropText, Value, 0); }
void TkvCustomGridTableOptionsBehavior::SetDragFocusing(TkvGridDragFocusing Value) {
  Store(this, fDragFocusing, Value, 0);
}
void TkvCustomGridTableOptionsBehavior::SetDragHighlighting(bool Value) { Store(this, fDragHighlighting, Value, 0); }
void TkvCustomGridTableOptionsBehavior::SetDragOpening(bool Value) { Store(this, fDragOpening, Value, 0); }
void TkvCustomGridTableOptionsBehavior::SetDragScrolling(bool Value) { Store(this, fDragScrolling, Value, 0); }
void TkvCustomGridTableOptionsBehavior::SetFocusCellOnCycle(bool Value) { Store(this, fFocusCellOnCycle, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value) {
  if (fFocusCellOnTab == Value) return;
  fFocusCellOnTab = Value;
  if (TkvCustomGridView* view = GetGridView())
    if (TkvGridSite* site = view->GetSite()) {
      TkvKeys keys = site->Keys();
      if (Value)
        keys.Include(kTab);
      else
        keys.Exclude(kTab);
      site->SetKeys(keys);
    }
  Changed(0);
}

void TkvCustomGridTableOptionsBehavior::SetFocusFirstCellOnNewRecord(bool Value) {
  Store(this, fFocusFirstCellOnNewRecord, Value, 0);
}
void TkvCustomGridTableOptionsBehavior::SetGoToNextCellOnEnter(bool Value) {
  Store(this, fGoToNextCellOnEnter, Value, 0);
}
void TkvCustomGridTableOptionsBehavior::SetImmediateEditor(bool Value) { Store(this, fImmediateEditor, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetIncSearch(bool Value) {
  if (fIncSearch == Value) return;
  if (!Value)
    if (TkvCustomGridView* view = GetGridView()) EndIncSearch(view->DataController(), -1);
  fIncSearch = Value;
  Changed(0);
}

void TkvCustomGridTableOptionsBehavior::SetPullFocusing(bool Value) { Store(this, fPullFocusing, Value, 0); }

void TkvCustomGridTableOptionsBehavior::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptionsBehavior::DefineProperties(Filer);
  using B = TkvCustomGridTableOptionsBehavior;
  DefineBoolean(Filer, this, "AlwaysShowEditor", fAlwaysShowEditor, false, &B::SetAlwaysShowEditor);
  DefineBoolean(Filer, this, "CellHints", fCellHints, false, &B::SetCellHints);
  DefineBoolean(Filer, this, "CopyCaptionsToClipboard", fCopyCaptionsToClipboard, true, &B::SetCopyCaptionsToClipboard);
  DefineBoolean(Filer, this, "DragDropText", fDragDropText, false, &B::SetDragDropText);
  DefineEnum(Filer, this, "DragFocusing", fDragFocusing, dfNone, dfDragDrop, &B::SetDragFocusing);
  DefineBoolean(Filer, this, "DragHighlighting", fDragHighlighting, true, &B::SetDragHighlighting);
  DefineBoolean(Filer, this, "DragOpening", fDragOpening, true, &B::SetDragOpening);
  DefineBoolean(Filer, this, "DragScrolling", fDragScrolling, true, &B::SetDragScrolling);
  DefineBoolean(Filer, this, "FocusCellOnTab", fFocusCellOnTab, false, &B::SetFocusCellOnTab);
  DefineBoolean(Filer, this, "FocusFirstCellOnNewRecord", fFocusFirstCellOnNewRecord, false,
                &B::SetFocusFirstCellOnNewRecord);
  DefineBoolean(Filer, this, "GoToNextCellOnEnter", fGoToNextCellOnEnter, false, &B::SetGoToNextCellOnEnter);
  DefineBoolean(Filer, this, "ImmediateEditor", fImmediateEditor, true, &B::SetImmediateEditor);
  DefineBoolean(Filer, this, "IncSearch", fIncSearch, false, &B::SetIncSearch);
  DefineBoolean(Filer, this, "NavigatorHints", fNavigatorHints, false, &B::SetNavigatorHints);
}

void TkvCustomGridTableOptionsBehavior::DefineTableViewProperties(TFiler* Filer) {
  using B = TkvCustomGridTableOptionsBehavior;
  DefineInteger(Filer, this, "BestFitMaxRecordCount", fBestFitMaxRecordCount, 0, &B::SetBestFitMaxRecordCount);
  DefineBoolean(Filer, this, "FocusCellOnCycle", fFocusCellOnCycle, false, &B::SetFocusCellOnCycle);
  DefineBoolean(Filer, this, "PullFocusing", fPullFocusing, false, &B::SetPullFocusing);
}

void TkvCustomGridTableOptionsBehavior::SetNavigatorHints(bool Value) { Store(this, fNavigatorHints, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetIncSearchItem(TkvCustomGridTableItem* Value) {
  Store(this, fIncSearchItem, Value, 0);
}

// Customize -------------------------------------------------------------------------

void TkvCustomGridTableOptionsCustomize::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsCustomize*>(Source)) {
    SetItemFiltering(source->ItemFiltering());
    SetItemGrouping(source->ItemGrouping());
    SetItemHiding(source->ItemHiding());
    SetItemMoving(source->ItemMoving());
    SetItemSorting(source->ItemSorting());
    SetItemsQuickCustomization(source->ItemsQuickCustomization());
    SetItemsQuickCustomizationMaxDropDownCount(source->ItemsQuickCustomizationMaxDropDownCount());
    SetItemsQuickCustomizationReordering(source->ItemsQuickCustomizationReordering());
  }
  TkvCustomGridOptions::Assign(Source);
}

void TkvCustomGridTableOptionsCustomize::SetItemFiltering(bool Value) { Store(this, fItemFiltering, Value, 2); }
void TkvCustomGridTableOptionsCustomize::SetItemGrouping(bool Value) { Store(this, fItemGrouping, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemHiding(bool Value) { Store(this, fItemHiding, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemMoving(bool Value) { Store(this, fItemMoving, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemSorting(bool Value) { Store(this, fItemSorting, Value, 0); }

void TkvCustomGridTableOptionsCustomize::SetItemsQuickCustomization(bool Value) {
  Store(this, fItemsQuickCustomization, Value, 2);
}

void TkvCustomGridTableOptionsCustomize::SetItemsQuickCustomizationMaxDropDownCount(int Value) {
  Store(this, fItemsQuickCustomizationMaxDropDownCount, Value < 0 ? 0 : Value, 0);
}

void TkvCustomGridTableOptionsCustomize::SetItemsQuickCustomizationReordering(TkvGridQuickCustomizationReordering Value) {
  Store(this, fItemsQuickCustomizationReordering, Value, 0);
}

bool TkvCustomGridTableOptionsCustomize::AllowsQuickReordering() const {
  const TkvCustomGridView* view = GetGridView();
  return (view && view->ComponentState().Contains(csDesigning)) || fItemsQuickCustomizationReordering == qcrEnabled ||
         (fItemsQuickCustomizationReordering == qcrDefault && fItemMoving);
}

void TkvCustomGridTableOptionsCustomize::DefineNamedProperties(TFiler* Filer, const String& AItemWord) {
  using O = TkvCustomGridTableOptionsCustomize;
  DefineBoolean(Filer, this, AItemWord + "Filtering", fItemFiltering, true, &O::SetItemFiltering);
  DefineBoolean(Filer, this, AItemWord + "Grouping", fItemGrouping, true, &O::SetItemGrouping);
  DefineBoolean(Filer, this, AItemWord + "Hiding", fItemHiding, false, &O::SetItemHiding);
  DefineBoolean(Filer, this, AItemWord + "Moving", fItemMoving, true, &O::SetItemMoving);
  DefineBoolean(Filer, this, AItemWord + "Sorting", fItemSorting, true, &O::SetItemSorting);
  DefineBoolean(Filer, this, AItemWord + "sQuickCustomization", fItemsQuickCustomization, false,
                &O::SetItemsQuickCustomization);
  DefineInteger(Filer, this, AItemWord + "sQuickCustomizationMaxDropDownCount",
                fItemsQuickCustomizationMaxDropDownCount, 0, &O::SetItemsQuickCustomizationMaxDropDownCount);
  DefineEnum(Filer, this, AItemWord + "sQuickCustomizationReordering", fItemsQuickCustomizationReordering,
             qcrDefault, qcrDisabled, &O::SetItemsQuickCustomizationReordering);
}

// Data ------------------------------------------------------------------------------

void TkvCustomGridTableOptionsData::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsData*>(Source)) {
    SetAppending(source->Appending());
    SetCancelOnExit(source->CancelOnExit());
    SetDeleting(source->Deleting());
    SetDeletingConfirmation(source->DeletingConfirmation());
    SetEditing(source->Editing());
    SetInserting(source->Inserting());
  }
  TkvCustomGridOptionsData::Assign(Source);
}

void TkvCustomGridTableOptionsData::SetAppending(bool Value) { Store(this, fAppending, Value, 0); }
void TkvCustomGridTableOptionsData::SetCancelOnExit(bool Value) { Store(this, fCancelOnExit, Value, 0); }

void TkvCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (fDeleting == Value) return;
  fDeleting = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) view->UpdateNavigators();
  Changed(0);
}

void TkvCustomGridTableOptionsData::SetDeletingConfirmation(bool Value) {
  Store(this, fDeletingConfirmation, Value, 0);
}

void TkvCustomGridTableOptionsData::SetEditing(bool Value) {
  if (fEditing == Value) return;
  TkvCustomGridTableView* view = TableViewOf(this);
  if (!Value && view) view->SetEditingItem(nullptr);
  fEditing = Value;
  if (view) view->UpdateNavigators();
  Changed(1);
}

void TkvCustomGridTableOptionsData::SetInserting(bool Value) {
  if (fInserting == Value) return;
  fInserting = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) view->UpdateNavigators();
  Changed(0);
}

void TkvCustomGridTableOptionsData::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptionsData::DefineProperties(Filer);
  using D = TkvCustomGridTableOptionsData;
  DefineBoolean(Filer, this, "Appending", fAppending, false, &D::SetAppending);
  DefineBoolean(Filer, this, "CancelOnExit", fCancelOnExit, true, &D::SetCancelOnExit);
  DefineBoolean(Filer, this, "Deleting", fDeleting, true, &D::SetDeleting);
  DefineBoolean(Filer, this, "DeletingConfirmation", fDeletingConfirmation, true, &D::SetDeletingConfirmation);
  DefineBoolean(Filer, this, "Editing", fEditing, true, &D::SetEditing);
  DefineBoolean(Filer, this, "Inserting", fInserting, true, &D::SetInserting);
}

// Selection -------------------------------------------------------------------------

void TkvCustomGridTableOptionsSelection::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(source->CellSelect());
    SetHideFocusRect(source->HideFocusRect());
    SetHideSelection(source->HideSelection());
    SetInvertSelect(source->InvertSelect());
    SetMultiSelect(source->MultiSelect());
    SetUnselectFocusedRecordOnExit(source->UnselectFocusedRecordOnExit());
  }
  TkvCustomGridOptionsSelection::Assign(Source);
}

void TkvCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (fCellSelect == Value) return;
  fCellSelect = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) {
    if (Value)
      view->SetFocusedItem(view->FindNextFocusableItem(0));
    else
      view->SetFocusedItem(nullptr);
  }
  Changed(0);
}

void TkvCustomGridTableOptionsSelection::SetHideFocusRect(bool Value) { Store(this, fHideFocusRect, Value, 1); }
void TkvCustomGridTableOptionsSelection::SetHideSelection(bool Value) { Store(this, fHideSelection, Value, 1); }
void TkvCustomGridTableOptionsSelection::SetInvertSelect(bool Value) { Store(this, fInvertSelect, Value, 1); }

bool TkvCustomGridTableOptionsSelection::MultiSelect() const {
  TkvCustomGridView* view = GetGridView();
  return view && view->DataController() && view->DataController()->MultiSelect();
}

void TkvCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  TkvCustomGridView* view = GetGridView();
  if (!view || !view->DataController() || view->DataController()->MultiSelect() == Value) return;
  view->DataController()->SetMultiSelect(Value);
  Changed(0);
}

void TkvCustomGridTableOptionsSelection::SetUnselectFocusedRecordOnExit(bool Value) {
  Store(this, fUnselectFocusedRecordOnExit, Value, 0);
}

void TkvCustomGridTableOptionsSelection::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptionsSelection::DefineProperties(Filer);
  Filer->DefineProperty(
      "CellSelect", [this](TReader* r) { SetCellSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(CellSelect()); }, IsCellSelectStored());
  // HideFocusRect is read (older forms) and never written.
  Filer->DefineProperty(
      "HideFocusRect", [this](TReader* r) { SetHideFocusRect(r->ReadBoolean()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "HideFocusRectOnExit", [this](TReader* r) { SetHideFocusRectOnExit(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(HideFocusRectOnExit()); }, IsHideFocusRectOnExitStored());
  using S = TkvCustomGridTableOptionsSelection;
  DefineBoolean(Filer, this, "HideSelection", fHideSelection, false, &S::SetHideSelection);
  Filer->DefineProperty(
      "InvertSelect", [this](TReader* r) { SetInvertSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(InvertSelect()); }, IsInvertSelectStored());
  Filer->DefineProperty(
      "MultiSelect", [this](TReader* r) { SetMultiSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(MultiSelect()); }, IsMultiSelectStored());
  DefineBoolean(Filer, this, "UnselectFocusedRecordOnExit", fUnselectFocusedRecordOnExit, true,
                &S::SetUnselectFocusedRecordOnExit);
}

// View ------------------------------------------------------------------------------

void TkvCustomGridTableOptionsView::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(source->CellAutoHeight());
    SetCellEndEllipsis(source->CellEndEllipsis());
    SetCellTextMaxLineCount(source->CellTextMaxLineCount());
    SetFocusRect(source->FocusRect());
    SetItemCaptionAutoHeight(source->ItemCaptionAutoHeight());
    SetItemCaptionEndEllipsis(source->ItemCaptionEndEllipsis());
    SetNavigator(source->Navigator());
    SetNavigatorOffset(source->NavigatorOffset());
    SetNoDataToDisplayInfoText(source->NoDataToDisplayInfoText());
    SetShowEditButtons(source->ShowEditButtons());
    SetShowItemFilterButtons(source->ShowItemFilterButtons());
  }
  TkvCustomGridOptionsView::Assign(Source);
}

void TkvCustomGridTableOptionsView::SetCellAutoHeight(bool Value) { Store(this, fCellAutoHeight, Value, 2); }
void TkvCustomGridTableOptionsView::SetCellEndEllipsis(bool Value) { Store(this, fCellEndEllipsis, Value, 1); }

void TkvCustomGridTableOptionsView::SetCellTextMaxLineCount(int Value) {
  Store(this, fCellTextMaxLineCount, Value < 0 ? 0 : Value, 2);
}

void TkvCustomGridTableOptionsView::SetFocusRect(bool Value) { Store(this, fFocusRect, Value, 1); }

void TkvCustomGridTableOptionsView::SetItemCaptionAutoHeight(bool Value) {
  if (fItemCaptionAutoHeight == Value) return;
  fItemCaptionAutoHeight = Value;
  ItemCaptionAutoHeightChanged();
}

void TkvCustomGridTableOptionsView::SetItemCaptionEndEllipsis(bool Value) {
  Store(this, fItemCaptionEndEllipsis, Value, 1);
}
void TkvCustomGridTableOptionsView::SetNavigator(bool Value) { Store(this, fNavigator, Value, 2); }

void TkvCustomGridTableOptionsView::SetNavigatorOffset(int Value) {
  Store(this, fNavigatorOffset, Value < 0 ? 0 : Value, 2);
}

const char* const TkvCustomGridTableOptionsView::DefaultNoDataToDisplayInfoText = "<No data to display>";

void TkvCustomGridTableOptionsView::SetNoDataToDisplayInfoText(const String& Value) {
  Store(this, fNoDataToDisplayInfoText, Value, 1);
}

String TkvCustomGridTableOptionsView::GetNoDataToDisplayText() const {
  if (IsNoDataToDisplayInfoTextStored()) return fNoDataToDisplayInfoText;
  return LocalizeDefaultText(DefaultNoDataToDisplayInfoText);
}

bool TkvCustomGridTableOptionsView::IsNoDataToDisplayInfoTextStored() const {
  return fNoDataToDisplayInfoText != DefaultNoDataToDisplayInfoText;
}

void TkvCustomGridTableOptionsView::SetShowItemFilterButtons(TkvGridShowItemFilterButtons Value) {
  Store(this, fShowItemFilterButtons, Value, 2);
}

void TkvCustomGridTableOptionsView::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptionsView::DefineProperties(Filer);
  using V = TkvCustomGridTableOptionsView;
  DefineBoolean(Filer, this, "CellEndEllipsis", fCellEndEllipsis, false, &V::SetCellEndEllipsis);
  DefineBoolean(Filer, this, "FocusRect", fFocusRect, true, &V::SetFocusRect);
  DefineBoolean(Filer, this, "Navigator", fNavigator, false, &V::SetNavigator);
  DefineInteger(Filer, this, "NavigatorOffset", fNavigatorOffset, 50, &V::SetNavigatorOffset);
  DefineText(Filer, this, "NoDataToDisplayInfoText", fNoDataToDisplayInfoText, IsNoDataToDisplayInfoTextStored(),
             &V::SetNoDataToDisplayInfoText);
  DefineEnum(Filer, this, "ShowEditButtons", fShowEditButtons, gsebNever, gsebAlways, &V::SetShowEditButtons);
}

void TkvCustomGridTableOptionsView::DefineTableViewProperties(TFiler* Filer) {
  using V = TkvCustomGridTableOptionsView;
  DefineBoolean(Filer, this, "CellAutoHeight", fCellAutoHeight, false, &V::SetCellAutoHeight);
  DefineInteger(Filer, this, "CellTextMaxLineCount", fCellTextMaxLineCount, 0, &V::SetCellTextMaxLineCount);
  DefineBoolean(Filer, this, "HeaderAutoHeight", fItemCaptionAutoHeight, false, &V::SetItemCaptionAutoHeight);
  DefineBoolean(Filer, this, "HeaderEndEllipsis", fItemCaptionEndEllipsis, false, &V::SetItemCaptionEndEllipsis);
  DefineEnum(Filer, this, "ShowColumnFilterButtons", fShowItemFilterButtons, sfbWhenSelected, sfbWhenSelected,
             &V::SetShowItemFilterButtons);
}

void TkvCustomGridTableOptionsView::SetShowEditButtons(TkvGridShowEditButtons Value) {
  Store(this, fShowEditButtons, Value, 2);
}

// Date-time handling ----------------------------------------------------------------

void TkvCustomGridTableDateTimeHandling::Assign(const TPersistent* Source) {
  TkvCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvCustomGridTableDateTimeHandling*>(Source)) {
    SetDateFormat(source->DateFormat());
    SetFilters(source->Filters());
    SetGrouping(source->Grouping());
    SetHourFormat(source->HourFormat());
    SetIgnoreTimeForFiltering(source->IgnoreTimeForFiltering());
    SetMonthFormat(source->MonthFormat());
    SetUseLongDateFormat(source->UseLongDateFormat());
    SetUseShortTimeFormat(source->UseShortTimeFormat());
    SetYearFormat(source->YearFormat());
  }
}

void TkvCustomGridTableDateTimeHandling::SetDateFormat(const String& Value) { Store(this, fDateFormat, Value, 2); }
void TkvCustomGridTableDateTimeHandling::SetHourFormat(const String& Value) { Store(this, fHourFormat, Value, 2); }
void TkvCustomGridTableDateTimeHandling::SetMonthFormat(const String& Value) { Store(this, fMonthFormat, Value, 2); }
void TkvCustomGridTableDateTimeHandling::SetUseLongDateFormat(bool Value) { Store(this, fUseLongDateFormat, Value, 2); }
void TkvCustomGridTableDateTimeHandling::SetUseShortTimeFormat(bool Value) {
  Store(this, fUseShortTimeFormat, Value, 2);
}
void TkvCustomGridTableDateTimeHandling::SetYearFormat(const String& Value) { Store(this, fYearFormat, Value, 2); }

String TkvCustomGridTableDateTimeHandling::GetDateFormat() const {
  if (!fDateFormat.empty()) return fDateFormat;
  return fUseLongDateFormat ? FormatSettings().LongDateFormat : String();
}

String TkvCustomGridTableDateTimeHandling::GetHourFormat() const {
  if (!fHourFormat.empty()) return fHourFormat;
  return fUseShortTimeFormat ? FormatSettings().ShortTimeFormat : String();
}

String TkvCustomGridTableDateTimeHandling::GetMonthFormat() const {
  return fMonthFormat.empty() ? LocalizeDefaultText("mmmm yyyy") : fMonthFormat;
}

String TkvCustomGridTableDateTimeHandling::GetYearFormat() const {
  return fYearFormat.empty() ? LocalizeDefaultText("yyyy") : fYearFormat;
}

void TkvCustomGridTableDateTimeHandling::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  using T = TkvCustomGridTableDateTimeHandling;
  Filer->DefineProperty(
      "Filters",
      [this](TReader* r) {
        SetFilters(TkvGridDateTimeFilters::FromBits(TkvGridDateTimeFilters::TBits(r->ReadInteger() & 0xFF)));
      },
      [this](TWriter* w) { w->WriteInteger(fFilters.Bits()); }, !fFilters.Empty());
  DefineBoolean(Filer, this, "IgnoreTimeForFiltering", fIgnoreTimeForFiltering, false, &T::SetIgnoreTimeForFiltering);
  DefineText(Filer, this, "MonthFormat", fMonthFormat, !fMonthFormat.empty(), &T::SetMonthFormat);
  DefineText(Filer, this, "YearFormat", fYearFormat, !fYearFormat.empty(), &T::SetYearFormat);
}

void TkvCustomGridTableDateTimeHandling::DefineTableViewProperties(TFiler* Filer) {
  using T = TkvCustomGridTableDateTimeHandling;
  DefineText(Filer, this, "DateFormat", fDateFormat, !fDateFormat.empty(), &T::SetDateFormat);
  DefineEnum(Filer, this, "Grouping", fGrouping, dtgByDateAndTime, dtgByYear, &T::SetGrouping);
  DefineText(Filer, this, "HourFormat", fHourFormat, !fHourFormat.empty(), &T::SetHourFormat);
  DefineBoolean(Filer, this, "UseLongDateFormat", fUseLongDateFormat, true, &T::SetUseLongDateFormat);
  DefineBoolean(Filer, this, "UseShortTimeFormat", fUseShortTimeFormat, true, &T::SetUseShortTimeFormat);
}

// Background bitmaps ----------------------------------------------------------------

void TkvCustomGridTableBackgroundBitmaps::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableBackgroundBitmaps*>(Source)) {
    auto* from = const_cast<TkvCustomGridTableBackgroundBitmaps*>(source);
    SetContent(from->Content());
    SetFilterBox(from->FilterBox());
  }
  TkvCustomGridBackgroundBitmaps::Assign(Source);
}

void TkvCustomGridTableBackgroundBitmaps::DefineProperties(TFiler* Filer) {
  TkvCustomGridBackgroundBitmaps::DefineProperties(Filer);
  DefineBitmap(Filer, "Content", IndexContent);
  DefineBitmap(Filer, "FilterBox", IndexFilterBox);
}

int TkvCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) const {
  switch (AIndex) {
    case IndexContent: return 1;    // the view style Content
    case IndexFilterBox: return 4;  // the view style FilterBox
    default: return TkvCustomGridBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
  }
}

void TkvCustomGridTableDateTimeHandling::SetFilters(TkvGridDateTimeFilters Value) { Store(this, fFilters, Value, 0); }

void TkvCustomGridTableDateTimeHandling::SetGrouping(TkvGridDateTimeGrouping Value) {
  if (Value == dtgDefault) Value = dtgByDateAndTime;
  if (fGrouping == Value) return;
  fGrouping = Value;
  GroupingChanged();
}

void TkvCustomGridTableDateTimeHandling::GroupingChanged() {
  TkvCustomGridTableView* view = TableViewOf(this);
  if (!view || view->ItemCount() == 0) {
    Changed(0);
    return;
  }
  Locked(view, [view] {
    for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->DateTimeGroupingChanged();
  });
}

void TkvCustomGridTableDateTimeHandling::SetIgnoreTimeForFiltering(bool Value) {
  if (fIgnoreTimeForFiltering == Value) return;
  fIgnoreTimeForFiltering = Value;
  if (TkvCustomGridView* view = GetGridView())
    if (view->DataController()) view->DataController()->Refresh();
}

// View styles -----------------------------------------------------------------------

TkvCustomGridTableView* TkvCustomGridTableViewStyles::TableView() const {
  return dynamic_cast<TkvCustomGridTableView*>(GetGridView());
}

void TkvCustomGridTableViewStyles::GetStoredStyles(std::vector<TStoredStyle>& AStyles) const {
  TkvCustomGridViewStyles::GetStoredStyles(AStyles);
  AStyles.insert(AStyles.end(), {{"Content", IndexContent}, {"ContentEven", IndexContentEven},
                                 {"ContentOdd", IndexContentOdd}, {"FilterBox", IndexFilterBox},
                                 {"Inactive", IndexInactive}, {"IncSearch", IndexIncSearch},
                                 {"Selection", IndexSelection}});
}

void TkvCustomGridTableViewStyles::Assign(const TPersistent* Source) {
  TkvCustomGridViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<const TkvCustomGridTableViewStyles*>(Source)) {
    for (int index = IndexContent; index <= IndexSelection; ++index) SetStyle(index, source->GetStyle(index));
    SetOnGetContentStyle(source->OnGetContentStyle());
  }
}

void TkvCustomGridTableViewStyles::SetOnGetContentStyle(TkvGridGetCellStyleEvent Value) {
  fOnGetContentStyle = std::move(Value);
  if (TkvCustomGridView* view = GetGridView()) view->Changed(0);
}

void TkvCustomGridTableViewStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvCustomGridViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TkvCustomGridView* view = GetGridView();
  const TkvLookAndFeelPainterClass painter =
      view ? view->GetLookAndFeelPainter() : TkvCustomLookAndFeelPainter::Painter();
  // Inactive and Selection keep the cell's font and bitmap, in their own colours.
  auto cellContent = [&] {
    if (auto* pos = dynamic_cast<TkvGridCellPos*>(AData)) GetContentParams(pos->Record, pos->Content, AParams);
  };
  switch (AIndex) {
    case IndexContent:
      AParams.Color = painter->DefaultColor05();
      AParams.TextColor = painter->DefaultColor06();
      break;
    case IndexContentEven:
    case IndexContentOdd:
      GetViewParams(IndexContent, nullptr, nullptr, AParams);
      break;
    case IndexFilterBox:
      AParams.Color = painter->DefaultColor07();
      AParams.TextColor = painter->DefaultColor08();
      break;
    case IndexInactive:
      cellContent();
      AParams.Color = painter->DefaultColor22();
      AParams.TextColor = painter->DefaultColor23();
      break;
    case IndexIncSearch:
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
    case IndexSelection:
      cellContent();
      AParams.Color = painter->DefaultColor35();
      AParams.TextColor = painter->DefaultColor36();
      break;
    default: break;
  }
}

void TkvCustomGridTableViewStyles::GetContentParams(TkvCustomGridRecord* ARecord, TObject* AItem,
                                                    TkvViewParams& AParams) {
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(AItem);
  if (AItem && !item) return;
  GetCellContentParams(ARecord, item, AParams);
}

void TkvCustomGridTableViewStyles::GetRecordContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                          TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (ARecord && fOnGetContentStyle) fOnGetContentStyle(TableView(), ARecord, AItem, style);
  if (ARecord) {
    const int alternate = ARecord->Index() % 2 == 0 ? IndexContentEven : IndexContentOdd;
    if (GetStyle(alternate)) {
      TkvGridDataCellPos pos(ARecord, AItem);
      GetViewParams(alternate, &pos, style, AParams);
      return;
    }
  }
  GetViewParams(IndexContent, ARecord, style, AParams);
}

void TkvCustomGridTableViewStyles::GetCellContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                        TkvViewParams& AParams) {
  if (!AItem) return GetDefaultCellContentParams(ARecord, nullptr, AParams);
  AItem->Styles()->GetContentParams(ARecord, AParams);
}

void TkvCustomGridTableViewStyles::GetDataCellParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                     TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo,
                                                     TkvViewParams& AParams) {
  TkvCustomGridTableView* view = TableView();
  const bool selected = view && (AUseViewInfo ? ACellViewInfo && view->IsCellDrawnSelected(ARecord, AItem, ACellViewInfo, true)
                                              : view->IsCellDrawnSelected(ARecord, AItem, nullptr, false));
  if (selected)
    GetSelectionParams(ARecord, AItem, AParams);
  else
    GetCellContentParams(ARecord, AItem, AParams);
}

void TkvCustomGridTableViewStyles::GetDefaultCellContentParams(TkvCustomGridRecord* ARecord,
                                                               TkvCustomGridTableItem* AItem, TkvViewParams& AParams) {
  GetRecordContentParams(ARecord, AItem, AParams);
}

void TkvCustomGridTableViewStyles::GetSelectionParams(TkvCustomGridRecord* ARecord, TObject* AItem,
                                                      TkvViewParams& AParams) {
  TkvCustomGridTableView* view = TableView();
  const int index = view && view->IsSelectionActive(ARecord) ? IndexSelection : IndexInactive;
  if (ARecord) {
    TkvGridCellPos pos(ARecord, dynamic_cast<TkvCustomGridTableItem*>(AItem));
    pos.Content = AItem;
    GetViewParams(index, &pos, nullptr, AParams);
  } else {
    GetViewParams(index, nullptr, nullptr, AParams);
  }
  AParams.Bitmap = nullptr;
}

// Item options ----------------------------------------------------------------------

TkvCustomGridTableItemCustomOptions* TkvCustomGridTableItemCustomOptionsMeta::Create(
    TkvCustomGridTableItem* AItem) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AItem);
}

void TkvCustomGridTableItemCustomOptions::Assign(const TPersistent* Source) {
  if (dynamic_cast<const TkvCustomGridTableItemCustomOptions*>(Source)) return;
  TPersistent::Assign(Source);
}

TkvCustomGridTableView* TkvCustomGridTableItemCustomOptions::GridView() const { return fItem->GridView(); }

void TkvCustomGridTableItemCustomOptions::Changed(int AKind) { fItem->Changed(AKind); }

TPersistent* TkvCustomGridTableItemCustomOptions::GetOwner() const { return fItem; }

void TkvCustomGridTableItemOptions::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableItemOptions*>(Source)) {
    SetEditing(source->Editing());
    SetFiltering(source->Filtering());
    SetFilteringFilteredItemsList(source->FilteringFilteredItemsList());
    SetFilteringMRUItemsList(source->FilteringMRUItemsList());
    SetFilteringPopup(source->FilteringPopup());
    SetFilteringPopupMultiSelect(source->FilteringPopupMultiSelect());
    SetFocusing(source->Focusing());
    SetGrouping(source->Grouping());
    SetIgnoreTimeForFiltering(source->IgnoreTimeForFiltering());
    SetIncSearch(source->IncSearch());
    SetMoving(source->Moving());
    SetShowCaption(source->ShowCaption());
    SetShowEditButtons(source->ShowEditButtons());
    SetSortByDisplayText(source->SortByDisplayText());
    SetSorting(source->Sorting());
  }
  TkvCustomGridTableItemCustomOptions::Assign(Source);
}

void TkvCustomGridTableItemOptions::SetEditing(bool Value) {
  if (fEditing == Value) return;
  if (!Value && Item()->IsEditing() && GridView()) GridView()->SetEditingItem(nullptr);
  fEditing = Value;
  Changed(1);
}

void TkvCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (fFiltering == Value) return;
  fFiltering = Value;
  if (GridView()) GridView()->RefreshFilterItemsList();
  Changed(1);
}

void TkvCustomGridTableItemOptions::SetFilteringFilteredItemsList(bool Value) {
  Store(this, fFilteringFilteredItemsList, Value, 0);
}
void TkvCustomGridTableItemOptions::SetFilteringMRUItemsList(bool Value) {
  Store(this, fFilteringMRUItemsList, Value, 0);
}
void TkvCustomGridTableItemOptions::SetFilteringPopup(bool Value) { Store(this, fFilteringPopup, Value, 2); }
void TkvCustomGridTableItemOptions::SetFilteringPopupMultiSelect(bool Value) {
  Store(this, fFilteringPopupMultiSelect, Value, 0);
}

void TkvCustomGridTableItemOptions::SetFocusing(bool Value) {
  if (fFocusing == Value) return;
  fFocusing = Value;
  if (!Value && GridView() && GridView()->FocusedItem() == Item()) {
    TkvCustomGridTableView* view = GridView();
    view->SetFocusedItem(view->FindNextFocusableItem(Item()->VisibleIndex() < 0 ? 0 : Item()->VisibleIndex()));
  }
  Changed(0);
}

void TkvCustomGridTableItemOptions::SetGrouping(bool Value) { Store(this, fGrouping, Value, 0); }

void TkvCustomGridTableItemOptions::SetIgnoreTimeForFiltering(bool Value) {
  if (fIgnoreTimeForFiltering == Value) return;
  fIgnoreTimeForFiltering = Value;
  if (TkvCustomDataController* controller = Item()->DataController()) controller->Refresh();
}

void TkvCustomGridTableItemOptions::SetIncSearch(bool Value) {
  if (fIncSearch == Value) return;
  if (!Value) EndIncSearch(Item()->DataController(), Item()->Index());
  fIncSearch = Value;
  Changed(0);
}
void TkvCustomGridTableItemOptions::SetMoving(bool Value) { Store(this, fMoving, Value, 0); }
void TkvCustomGridTableItemOptions::SetShowCaption(bool Value) {
  if (fShowCaption == Value) return;
  ShowCaptionChanging();
  fShowCaption = Value;
  Changed(2);
}

void TkvCustomGridTableItemOptions::SetShowEditButtons(TkvGridItemShowEditButtons Value) {
  Store(this, fShowEditButtons, Value, 2);
}

void TkvCustomGridTableItemOptions::SetSortByDisplayText(TkvGridItemSortByDisplayText Value) {
  if (fSortByDisplayText == Value) return;
  fSortByDisplayText = Value;
  if (TkvCustomDataController* controller = Item()->DataController()) controller->RefreshAll();
}

void TkvCustomGridTableItemOptions::SetSorting(bool Value) { Store(this, fSorting, Value, 0); }

void TkvCustomGridTableItemOptions::DefineProperties(TFiler* Filer) {
  TkvCustomGridTableItemCustomOptions::DefineProperties(Filer);
  using O = TkvCustomGridTableItemOptions;
  DefineBoolean(Filer, this, "Editing", fEditing, true, &O::SetEditing);
  DefineBoolean(Filer, this, "Filtering", fFiltering, true, &O::SetFiltering);
  DefineBoolean(Filer, this, "FilteringFilteredItemsList", fFilteringFilteredItemsList, true,
                &O::SetFilteringFilteredItemsList);
  DefineBoolean(Filer, this, "FilteringMRUItemsList", fFilteringMRUItemsList, true, &O::SetFilteringMRUItemsList);
  DefineBoolean(Filer, this, "FilteringPopup", fFilteringPopup, true, &O::SetFilteringPopup);
  DefineBoolean(Filer, this, "FilteringPopupMultiSelect", fFilteringPopupMultiSelect, true,
                &O::SetFilteringPopupMultiSelect);
  DefineBoolean(Filer, this, "Focusing", fFocusing, true, &O::SetFocusing);
  DefineBoolean(Filer, this, "IgnoreTimeForFiltering", fIgnoreTimeForFiltering, true, &O::SetIgnoreTimeForFiltering);
  DefineBoolean(Filer, this, "IncSearch", fIncSearch, true, &O::SetIncSearch);
  DefineEnum(Filer, this, "ShowEditButtons", fShowEditButtons, isebDefault, isebAlways, &O::SetShowEditButtons);
}

void TkvCustomGridTableItemOptions::DefineColumnProperties(TFiler* Filer) {
  using O = TkvCustomGridTableItemOptions;
  DefineBoolean(Filer, this, "Grouping", fGrouping, true, &O::SetGrouping);
  DefineBoolean(Filer, this, "Moving", fMoving, true, &O::SetMoving);
  DefineBoolean(Filer, this, "ShowCaption", fShowCaption, true, &O::SetShowCaption);
  DefineEnum(Filer, this, "SortByDisplayText", fSortByDisplayText, isbtDefault, isbtOff, &O::SetSortByDisplayText);
  DefineBoolean(Filer, this, "Sorting", fSorting, true, &O::SetSorting);
}

// Item styles -----------------------------------------------------------------------

TkvCustomGridTableItem* TkvCustomGridTableItemStyles::Item() const {
  return dynamic_cast<TkvCustomGridTableItem*>(GetOwner());
}

TkvCustomGridView* TkvCustomGridTableItemStyles::GetGridView() const {
  TkvCustomGridTableItem* item = Item();
  return item ? item->GridView() : nullptr;
}

void TkvCustomGridTableItemStyles::StylesChanged(int) {
  if (TkvCustomGridTableItem* item = Item()) item->Changed(0);
}

void TkvCustomGridTableItemStyles::GetStoredStyles(std::vector<TStoredStyle>& AStyles) const {
  TkvCustomGridStyles::GetStoredStyles(AStyles);
  AStyles.push_back({"Content", IndexContent});
}

void TkvCustomGridTableItemStyles::Assign(const TPersistent* Source) {
  TkvCustomGridStyles::Assign(Source);
  if (auto* source = dynamic_cast<const TkvCustomGridTableItemStyles*>(Source)) {
    SetContent(source->Content());
    SetOnGetContentStyle(source->OnGetContentStyle());
  }
}

void TkvCustomGridTableItemStyles::SetOnGetContentStyle(TkvGridGetCellStyleEvent Value) {
  fOnGetContentStyle = std::move(Value);
  if (TkvCustomGridTableItem* item = Item()) item->Changed(0);
}

void TkvCustomGridTableItemStyles::GetContentParams(TkvCustomGridRecord* ARecord, TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  TkvCustomGridTableItem* item = Item();
  if (ARecord && fOnGetContentStyle)
    fOnGetContentStyle(item ? item->GridView() : nullptr, ARecord, item, style);
  GetViewParams(IndexContent, ARecord, style, AParams);
}

void TkvCustomGridTableItemStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvCustomGridStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TkvCustomGridTableItem* item = Item();
  TkvCustomGridTableView* view = item ? item->GridView() : nullptr;
  if (AIndex == IndexContent && view && view->Styles())
    view->Styles()->GetDefaultCellContentParams(dynamic_cast<TkvCustomGridRecord*>(AData), item, AParams);
}
