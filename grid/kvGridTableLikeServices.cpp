// What a table-like view offers the outside beyond its layout: the
// navigator's answers and actions, the items the filter builder lists, the
// copy of its rows to the clipboard as text, and its part of a stored
// layout (the filter, the filter history and the summary objects).
#include <memory>

#include "foundation/kvStorage.h"
#include "grid/kvGridCustomTableView.h"
#include "platform/gui/Clipbrd.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

// A cell as spreadsheet programs read pasted text back: one that holds a TAB,
// CR or LF would break its line or its row apart, and one that starts with a
// double quote would be read as a quoted cell and lose its quotes, so both go
// in double quotes with their own quotes doubled.
void AppendClipboardCell(String& AText, const String& ACell) {
  if (ACell.find_first_of("\t\r\n") == String::npos && (ACell.empty() || ACell[0] != '"')) {
    AText += ACell;
    return;
  }
  AText += '"';
  for (char c : ACell) {
    if (c == '"') AText += '"';
    AText += c;
  }
  AText += '"';
}

const char* const kFilterActiveName = "FilterActive";
const char* const kFilterName = "Filter";
const char* const kFilterMRUItemName = "FilterMRUItem";

bool StartsWith(const String& AText, const char* APrefix) { return AText.rfind(APrefix, 0) == 0; }

// A stored filter is outside input: it is read whole into a scratch criteria
// before anything of the view changes, and a bad hex text or a damaged
// stream says which value of which view it was.
std::unique_ptr<TkvDataFilterCriteria> ReadStoredFilter(TkvCustomGridTableView* AView, const String& AName,
                                                        const Variant& AValue) {
  std::unique_ptr<TkvDataFilterCriteria> criteria(AView->DataController()->CreateFilter());
  try {
    TMemoryStream stream;
    HexStringToStream(VarToStr(AValue), &stream);
    stream.SetPosition(0);
    criteria->LoadFromStream(&stream);
  } catch (const Exception& E) {
    String reason = E.Message();
    if (reason.empty()) reason = E.ClassName();
    throw EConvertError("The stored layout's \"" + AName + "\" of view " + AView->Name() + " is not a filter: " + reason);
  }
  return criteria;
}

}  // namespace

// The navigator --------------------------------------------------------------------

bool TkvCustomGridTableView::DeleteAllowed() {
  TkvCustomGridTableController* controller = TableController();
  return controller && controller->CanDelete(true);
}

bool TkvCustomGridTableView::EditAllowed() {
  TkvCustomGridTableController* controller = TableController();
  return controller && controller->CanEdit();
}

bool TkvCustomGridTableView::InsertAllowed() {
  TkvCustomGridTableController* controller = TableController();
  return controller && controller->CanInsert(true);
}

bool TkvCustomGridTableView::DataActive() { return DataController()->Active(); }

// The grid data controller answers: a buffered provider knows its ends
// itself; otherwise no focusable record lies before (after) the focused one.
bool TkvCustomGridTableView::AtFirstRecord() {
  auto* controller = dynamic_cast<TkvGridDataController*>(DataController());
  return controller ? controller->IsAtFirstRow() : DataController()->IsBOF();
}

bool TkvCustomGridTableView::AtLastRecord() {
  auto* controller = dynamic_cast<TkvGridDataController*>(DataController());
  return controller ? controller->IsAtLastRow() : DataController()->IsEOF();
}

bool TkvCustomGridTableView::BookmarkSaved() { return DataController()->IsBookmarkAvailable(); }
bool TkvCustomGridTableView::InEditMode() { return DataController()->IsEditing(); }
void TkvCustomGridTableView::DropBookmark() { DataController()->ClearBookmarkAndNotify(); }
bool TkvCustomGridTableView::IsActionSupported(int) { return true; }

void TkvCustomGridTableView::PerformButton(int AIndex) {
  TkvCustomGridTableController* controller = TableController();
  TkvCustomDataController* data = DataController();
  if (!controller) return;
  switch (AIndex) {
    case kvnbFirst: controller->GoToFirst(true); break;
    case kvnbPriorPage: controller->FocusPrevPage(true); break;
    case kvnbPrior: controller->GoToPrev(false, true); break;
    case kvnbNext: controller->GoToNext(false, true); break;
    case kvnbNextPage: controller->FocusNextPage(true); break;
    case kvnbLast: controller->GoToLast(false, true); break;
    case kvnbInsert: controller->CreateNewRecord(false); break;
    case kvnbDelete: controller->DeleteSelection(); break;
    case kvnbEdit:
      data->Edit();
      if (TkvCustomGridTableItem* item = FocusedItem()) SetEditingItem(item);
      break;
    case kvnbPost:
      if (TkvGridEditingController* editing = EditingController()) editing->UpdateValue();
      data->Post();
      break;
    case kvnbCancel: data->Cancel(); break;
    case kvnbRefresh: data->UpdateEditingRecord(); break;
    // Attached navigators learn of a new bookmark (their Goto button).
    case kvnbSaveBookmark: data->NotifyBookmarkSet(); break;
    case kvnbGotoBookmark: data->GotoBookmark(); break;
    case kvnbFilter: fFiltering->RunCustomizeDialog(nullptr); break;
    default: break;
  }
}

// The filter builder's items -------------------------------------------------------

void TkvCustomGridTableView::ItemCaption(int AIndex, String& AText) {
  AText = FilterItems(AIndex)->GetAlternateOrCaption();
}

TkvFilterCriteria* TkvCustomGridTableView::FilterCriteria() { return DataController()->Filter(); }
TObject* TkvCustomGridTableView::ItemLinkAt(int AIndex) { return FilterItems(AIndex); }
void TkvCustomGridTableView::ItemStreamName(int AIndex, String& AText) { AText = FilterItems(AIndex)->Name(); }
// An item's binding names no field of a dataset.
void TkvCustomGridTableView::ItemFieldName(int, String& AText) { AText.clear(); }

TkvCustomEditProperties* TkvCustomGridTableView::ItemProperties(int AIndex) {
  return FilterItems(AIndex)->CurrentProperties();
}

TkvValueTypeClass TkvCustomGridTableView::ItemValueType(int AIndex) {
  return DataController()->GetItemValueTypeClass(FilterItems(AIndex)->Index());
}

// The clipboard --------------------------------------------------------------------

void TkvCustomGridTableView::CopyToClipboard(bool ACopyAll) {
  std::vector<TkvCustomGridTableItem*> items;
  GetItemsForClipboard(items, ACopyAll);
  String text;
  if (OptionsBehavior()->CopyCaptionsToClipboard()) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += '\t';
      AppendClipboardCell(text, items[i]->GetAlternateOrCaption());
    }
    text += "\r\n";
  }
  // Without items no row has a cell to give; a line whose cells are all
  // empty still counts as a line.
  if (!items.empty()) {
    TkvCustomDataController* data = DataController();
    const int groupingCount = GroupedItemCount();
    bool firstLine = true;
    data->ForEachRow(
        !ACopyAll,
        [&](void*, int, const TkvRowInfo& ARowInfo) {
          if (!firstLine) text += "\r\n";
          firstLine = false;
          for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0) text += '\t';
            int itemIndex = items[i]->Index();
            AppendClipboardCell(text, data->GetRowDisplayText(ARowInfo, itemIndex));
            // A group row gives its grouping value once.
            if (ARowInfo.Level < groupingCount) break;
          }
        },
        nullptr);
  }
  Clipboard()->SetAsText(text);
}

// The stored layout ----------------------------------------------------------------

bool TkvCustomGridTableView::GetStoredProperties(TStrings* AProperties) {
  if (StorageOptions() & gsoUseFilter) {
    AProperties->Add(kFilterActiveName);
    AProperties->Add(kFilterName);
    // Oldest first, so that restoring in this order, each to the front,
    // rebuilds the history as it was.
    if (fFiltering->MRUItemsList())
      for (int i = fFiltering->MRUItems()->Count() - 1; i >= 0; --i)
        AProperties->Add(kFilterMRUItemName + IntToStr(i));
  }
  return TkvCustomGridView::GetStoredProperties(AProperties);
}

void TkvCustomGridTableView::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (StorageOptions() & gsoUseFilter) {
    TkvDataFilterCriteria* filter = DataController()->Filter();
    if (AName == kFilterActiveName) {
      AValue = Variant(filter->Active());
      return;
    }
    if (AName == kFilterName) {
      TMemoryStream stream;
      filter->SaveToStream(&stream);
      AValue = Variant(StreamToHexString(&stream));
      return;
    }
    if (StartsWith(AName, kFilterMRUItemName)) {
      const int index = StrToInt(std::string_view(AName).substr(13));
      TkvGridFilterMRUItems* history = fFiltering->MRUItems();
      if (index < 0 || index >= history->Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
      std::unique_ptr<TMemoryStream> stream(history->Items(index)->GetFilterStream());
      AValue = Variant(StreamToHexString(stream.get()));
      return;
    }
  }
  TkvCustomGridView::GetStoredPropertyValue(AName, AValue);
}

void TkvCustomGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (StorageOptions() & gsoUseFilter) {
    if (AName == kFilterActiveName) {
      DataController()->Filter()->SetActive(StringToBoolean(VarToStr(AValue)));
      return;
    }
    if (AName == kFilterName) {
      std::unique_ptr<TkvDataFilterCriteria> criteria = ReadStoredFilter(this, AName, AValue);
      DataController()->Filter()->AssignCriteria(criteria.get());
      return;
    }
    // The number in the name is not used: the entries arrive oldest first.
    if (StartsWith(AName, kFilterMRUItemName)) {
      std::unique_ptr<TkvDataFilterCriteria> criteria = ReadStoredFilter(this, AName, AValue);
      fFiltering->MRUItems()->AddFilter(criteria.get());
      return;
    }
  }
  TkvCustomGridView::SetStoredPropertyValue(AName, AValue);
}

void TkvCustomGridTableView::GetStoredChildren(TStrings* AChildren) {
  for (TkvCustomGridTableItem* item : fItems) AChildren->AddObject(String(), item);
  if (!(StorageOptions() & gsoUseSummary)) return;
  TkvDataSummary* summary = DataController()->Summary();
  TkvDataFooterSummaryItems* footer = summary->FooterSummaryItems();
  for (int i = 0; i < footer->Count(); ++i) AChildren->AddObject("FooterSummaryItem" + IntToStr(i), footer->Items(i));
  TkvDataGroupSummaryItems* defaults = summary->DefaultGroupSummaryItems();
  for (int i = 0; i < defaults->Count(); ++i)
    AChildren->AddObject("DefaultGroupSummaryItem" + IntToStr(i), defaults->Items(i));
  TkvDataSummaryGroups* groups = summary->SummaryGroups();
  for (int i = 0; i < groups->Count(); ++i) {
    TkvDataSummaryGroup* group = groups->GetItem(i);
    const String name = "SummaryGroup" + IntToStr(i);
    AChildren->AddObject(name, group);
    TkvDataGroupSummaryItems* items = group->SummaryItems();
    for (int j = 0; j < items->Count(); ++j) AChildren->AddObject(name + "_Item" + IntToStr(j), items->Items(j));
    TkvDataSummaryGroupItemLinks* links = group->GetLinks();
    for (int j = 0; j < links->Count(); ++j) AChildren->AddObject(name + "_Link" + IntToStr(j), links->Items(j));
  }
}

TObject* TkvCustomGridTableView::CreateStoredObject(const String& AObjectName, const String& AClassName) {
  if (TkvCustomGridTableItemClass itemClass = GetItemClass(); itemClass && AClassName == itemClass->ClassName())
    return CreateItem();
  if (StorageOptions() & gsoUseSummary) {
    TkvDataSummary* summary = DataController()->Summary();
    if (StartsWith(AObjectName, "FooterSummaryItem")) return summary->FooterSummaryItems()->Add();
    if (StartsWith(AObjectName, "DefaultGroupSummaryItem")) return summary->DefaultGroupSummaryItems()->Add();
    if (StartsWith(AObjectName, "SummaryGroup")) {
      const String rest = AObjectName.substr(12);
      Integer index = 0;
      if (!TryStrToInt(rest.substr(0, rest.find('_')), index)) return nullptr;
      TkvDataSummaryGroups* groups = summary->SummaryGroups();
      const bool isItem = AObjectName.find("Item") != String::npos;
      const bool isLink = !isItem && AObjectName.find("Link") != String::npos;
      if (!isItem && !isLink) return groups->Add();
      if (index < 0 || index >= groups->Count()) return nullptr;
      TkvDataSummaryGroup* group = groups->GetItem(index);
      if (isItem) return group->SummaryItems()->Add();
      return group->GetLinks()->Add();
    }
  }
  return TkvCustomGridView::CreateStoredObject(AObjectName, AClassName);
}
