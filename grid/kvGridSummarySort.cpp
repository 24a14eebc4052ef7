// Sorting the group rows by a group summary (unit kvGridCustomView): the flat
// list of group rows becomes a tree, the children of every node are sorted,
// and the tree is written back.
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/kvVariants.h"
#include "grid/kvGridCustomView.h"

IMPLEMENT_CLASS(TkvSortingBySummaryInfo)
IMPLEMENT_CLASS(TkvDataGroupNode)
IMPLEMENT_CLASS(TkvGridSortingBySummaryEngine)

namespace {
Variant SummaryValueAt(const Variant& AValues, int AIndex) {
  if (!VarIsArray(AValues) || AIndex < VarArrayLowBound(AValues, 1) || AIndex > VarArrayHighBound(AValues, 1))
    return Variant::Null();
  return AValues.GetElement(AIndex);
}

bool IsIntegerKind(TVarType AType) {
  switch (AType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

// VarCompareEx's order, made total: values it cannot compare (it answers
// "less" both ways) are ordered by their kinds. Integers of one kind and
// finite doubles compare directly, as VarCompareEx would compare them.
int CompareSummaryValues(const Variant& V1, const Variant& V2) {
  const TVarType type = VarType(V1);
  if (type == VarType(V2)) {
    if (IsIntegerKind(type)) {
      const Int64 a = V1.AsInt64(), b = V2.AsInt64();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (type == varDouble) {
      const double a = V1.AsDouble(), b = V2.AsDouble();
      if (std::isfinite(a) && std::isfinite(b)) return a < b ? -1 : (a > b ? 1 : 0);
    }
  }
  int result = VarCompareEx(V1, V2);
  if (result < 0 && VarCompareEx(V2, V1) < 0) result = VarCompareForSort(V1, V2);
  return result;
}
}  // namespace

TkvSortingBySummaryEngineClass TkvCustomGridViewData::GetSortingBySummaryEngineClass() const {
  return TkvGridSortingBySummaryEngine::StaticClass();
}

TkvDataGroupNode* TkvDataGroupNode::AddChild(const TkvDataGroupInfo* AGroupInfo) {
  fChildren.push_back(&fPool->emplace_back(AGroupInfo, this, fPool));
  return fChildren.back();
}

void TkvDataGroupNode::ReorderChildren(const std::vector<int>& AOrder) {
  std::vector<TkvDataGroupNode*> ordered;
  ordered.reserve(AOrder.size());
  for (const int i : AOrder) ordered.push_back(fChildren.at(static_cast<std::size_t>(i)));
  fChildren = std::move(ordered);
}

TkvGridSortingBySummaryEngine::TkvGridSortingBySummaryEngine(TkvCustomDataControllerInfo* AInfo)
    : TkvSortingBySummaryEngine(AInfo), fRootNode(&fNodes.emplace_back(nullptr, nullptr, &fNodes)) {}

TkvGridSortingBySummaryEngine::~TkvGridSortingBySummaryEngine() = default;

TkvDataGroups* TkvGridSortingBySummaryEngine::DataGroups() const { return Info()->Groups(); }

TkvSortingBySummaryInfo* TkvGridSortingBySummaryEngine::AddInfo() {
  fInfos.push_back(std::make_unique<TkvSortingBySummaryInfo>());
  return fInfos.back().get();
}

void TkvGridSortingBySummaryEngine::Sort() {
  TkvDataGroups* groups = DataGroups();
  if (groups->Count() == 0) return;
  const auto count = static_cast<std::size_t>(groups->Count());
  fFirstRecords.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    fFirstRecords[i] = Info()->GetRecordIndexByListIndex(groups->GetFirstRecordListIndex(static_cast<int>(i)));
  fOldGroups.clear();
  fOldGroups.reserve(count);
  for (std::size_t i = 0; i < count; ++i) fOldGroups.push_back(std::move(groups->Items(static_cast<int>(i))));
  int index = 0;
  BuildTree(fRootNode, 0, index);
  BuildInfos();
  SortNode(fRootNode, 0);
  RebuildGroups();
}

void TkvGridSortingBySummaryEngine::BuildTree(TkvDataGroupNode* ANode, int ALevel, int& AIndex) {
  while (AIndex < static_cast<int>(fOldGroups.size()) && fOldGroups[static_cast<std::size_t>(AIndex)].Level == ALevel) {
    TkvDataGroupNode* child = ANode->AddChild(&fOldGroups[static_cast<std::size_t>(AIndex)]);
    child->GroupIndex = AIndex;
    ++AIndex;
    if (ALevel < DataGroups()->LevelCount() - 1) BuildTree(child, ALevel + 1, AIndex);
  }
}

void TkvGridSortingBySummaryEngine::BuildInfos() {
  fInfos.clear();
  TkvCustomDataController* controller = GetDataController();
  TkvDataSummary* summary = controller->Summary();
  const TkvGroupingFieldList* grouping = Info()->GroupingFieldList();
  for (int i = 0; i < grouping->Count(); ++i) {
    TkvSortingBySummaryInfo* info = AddInfo();
    auto* items = summary ? dynamic_cast<TkvDataGroupSummaryItems*>(summary->GetGroupSummaryItems(i)) : nullptr;
    TkvDataSummaryItem* sorted = items ? items->GetSortedItem() : nullptr;
    if (!sorted) continue;
    info->SummaryItemIndex = sorted->Index();
    const int byItem = controller->GetSortingBySummaryItemIndex();
    info->SortOrder = byItem == -1 ? grouping->Items(i).SortOrder : controller->GetItemSortOrder(byItem);
  }
}


int TkvGridSortingBySummaryEngine::CompareNodes(const TkvDataGroupNode* ANode1, const TkvDataGroupNode* ANode2) {
  const TkvSortingBySummaryInfo* info = Infos(ANode1->GroupInfo->Level);
  return CompareValuedNodes(ANode1, SummaryValueAt(ANode1->GroupInfo->SummaryValues, info->SummaryItemIndex), ANode2,
                            SummaryValueAt(ANode2->GroupInfo->SummaryValues, info->SummaryItemIndex));
}

int TkvGridSortingBySummaryEngine::CompareValuedNodes(const TkvDataGroupNode* ANode1, const Variant& AValue1,
                                                      const TkvDataGroupNode* ANode2, const Variant& AValue2) {
  const int level = ANode1->GroupInfo->Level;
  const int result = CompareSummaryValues(AValue1, AValue2);
  if (result != 0) return Infos(level)->SortOrder == soDescending ? -result : result;
  return Info()->CompareGroupLevel(fFirstRecords[static_cast<std::size_t>(ANode1->GroupIndex)],
                                   fFirstRecords[static_cast<std::size_t>(ANode2->GroupIndex)], level);
}

void TkvGridSortingBySummaryEngine::SortNode(TkvDataGroupNode* ANode, int ALevel) {
  const int count = ANode->ChildCount();
  if (ALevel < InfoCount() && Infos(ALevel)->SummaryItemIndex != -1 && count > 1) {
    // Each child's value is read once, not at every comparison.
    const int item = Infos(ALevel)->SummaryItemIndex;
    std::vector<Variant> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      values[static_cast<std::size_t>(i)] = SummaryValueAt(ANode->Child(i)->GroupInfo->SummaryValues, item);
    std::vector<int> order(static_cast<std::size_t>(count));
    if (!SortByNumbers(ANode, values, order)) {
      for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
      TkvCustomDataControllerInfo::SortIndexList(order, 0, count - 1, [&](int A, int B) {
        return CompareValuedNodes(ANode->Child(A), values[static_cast<std::size_t>(A)], ANode->Child(B),
                                  values[static_cast<std::size_t>(B)]);
      });
    }
    ANode->ReorderChildren(order);
  }
  if (ALevel + 1 < DataGroups()->LevelCount())
    for (int i = 0; i < count; ++i) SortNode(ANode->Child(i), ALevel + 1);
}

// The common case, values of one integer kind or finite doubles alike: the
// children are sorted by plain numbers, ties by their group values. The
// order is total either way, so the result is the one the general path gives.
bool TkvGridSortingBySummaryEngine::SortByNumbers(TkvDataGroupNode* ANode, const std::vector<Variant>& AValues,
                                                  std::vector<int>& AOrder) {
  const TVarType type = VarType(AValues.front());
  const bool integers = IsIntegerKind(type);
  if (!integers && type != varDouble) return false;
  struct TKey {
    double Number;
    Int64 Integer;
    int Child;
  };
  std::vector<TKey> keys(AValues.size());
  for (std::size_t i = 0; i < AValues.size(); ++i) {
    if (VarType(AValues[i]) != type) return false;
    TKey& key = keys[i];
    key.Child = static_cast<int>(i);
    if (integers) {
      key.Integer = AValues[i].AsInt64();
      key.Number = 0;
    } else {
      key.Number = AValues[i].AsDouble();
      key.Integer = 0;
      if (!std::isfinite(key.Number)) return false;
    }
  }
  const int level = ANode->Child(0)->GroupInfo->Level;
  const bool descending = Infos(level)->SortOrder == soDescending;
  const auto firstRecord = [&](int AChild) {
    return fFirstRecords[static_cast<std::size_t>(ANode->Child(AChild)->GroupIndex)];
  };
  // Right after grouping the children stand in the order of their group
  // values: then a tie keeps the children's order, found once in a pass.
  bool inGroupOrder = true;
  for (int i = 1; i < ANode->ChildCount() && inGroupOrder; ++i)
    inGroupOrder = Info()->CompareGroupLevel(firstRecord(i - 1), firstRecord(i), level) <= 0;
  std::sort(keys.begin(), keys.end(), [&](const TKey& A, const TKey& B) {
    int result = integers ? (A.Integer < B.Integer ? -1 : (A.Integer > B.Integer ? 1 : 0))
                          : (A.Number < B.Number ? -1 : (A.Number > B.Number ? 1 : 0));
    if (descending) result = -result;
    if (result == 0)
      result = inGroupOrder ? A.Child - B.Child : Info()->CompareGroupLevel(firstRecord(A.Child), firstRecord(B.Child), level);
    return result < 0;
  });
  for (std::size_t i = 0; i < keys.size(); ++i) AOrder[i] = keys[i].Child;
  return true;
}

void TkvGridSortingBySummaryEngine::RebuildGroups() {
  int index = 0;
  for (int i = 0; i < fRootNode->ChildCount(); ++i) PlaceNode(fRootNode->Child(i), index);
  DataGroups()->UpdateRowIndexes();
}

void TkvGridSortingBySummaryEngine::PlaceNode(TkvDataGroupNode* ANode, int& AIndex) {
  TkvDataGroups* groups = DataGroups();
  const int position = AIndex++;
  TkvDataGroupInfo& group = groups->Items(position);
  group = std::move(fOldGroups[static_cast<std::size_t>(ANode->GroupIndex)]);
  if (groups->IsLowestLevel(position)) return;
  group.First = AIndex;
  for (int i = 0; i < ANode->ChildCount(); ++i) PlaceNode(ANode->Child(i), AIndex);
  groups->Items(position).Last = AIndex - 1;
}
