// Sorting the group rows by a group summary (unit kvGridCustomView): the flat
// list of group rows becomes a tree, the children of every node are sorted,
// and the tree is written back.
#include <utility>

#include "foundation/kvVariants.h"
#include "grid/kvGridCustomView.h"

IMPLEMENT_CLASS(TkvSortingBySummaryInfo)
IMPLEMENT_CLASS(TkvDataGroupNode)
IMPLEMENT_CLASS(TkvGridSortingBySummaryEngine)

TkvSortingBySummaryEngineClass TkvCustomGridViewData::GetSortingBySummaryEngineClass() const {
  return TkvGridSortingBySummaryEngine::StaticClass();
}

TkvDataGroupNode* TkvDataGroupNode::AddChild(const TkvDataGroupInfo& AGroupInfo) {
  fChildren.push_back(std::make_unique<TkvDataGroupNode>(&AGroupInfo, this));
  return fChildren.back().get();
}

void TkvDataGroupNode::ReorderChildren(const std::vector<int>& AOrder) {
  std::vector<std::unique_ptr<TkvDataGroupNode>> ordered;
  ordered.reserve(AOrder.size());
  for (const int i : AOrder) ordered.push_back(std::move(fChildren.at(static_cast<std::size_t>(i))));
  fChildren = std::move(ordered);
}

TkvGridSortingBySummaryEngine::TkvGridSortingBySummaryEngine(TkvCustomDataControllerInfo* AInfo)
    : TkvSortingBySummaryEngine(AInfo), fRootNode(std::make_unique<TkvDataGroupNode>(nullptr, nullptr)) {}

TkvGridSortingBySummaryEngine::~TkvGridSortingBySummaryEngine() = default;

TkvDataGroups* TkvGridSortingBySummaryEngine::DataGroups() const { return Info()->Groups(); }

TkvSortingBySummaryInfo* TkvGridSortingBySummaryEngine::AddInfo() {
  fInfos.push_back(std::make_unique<TkvSortingBySummaryInfo>());
  return fInfos.back().get();
}

void TkvGridSortingBySummaryEngine::Sort() {
  TkvDataGroups* groups = DataGroups();
  if (groups->Count() == 0) return;
  fFirstRecords.resize(static_cast<std::size_t>(groups->Count()));
  for (int i = 0; i < groups->Count(); ++i)
    fFirstRecords[static_cast<std::size_t>(i)] = Info()->GetRecordIndexByListIndex(groups->GetFirstRecordListIndex(i));
  int index = 0;
  BuildTree(fRootNode.get(), 0, index);
  BuildInfos();
  SortNode(fRootNode.get(), 0);
  RebuildGroups();
}

void TkvGridSortingBySummaryEngine::BuildTree(TkvDataGroupNode* ANode, int ALevel, int& AIndex) {
  TkvDataGroups* groups = DataGroups();
  while (AIndex < groups->Count() && groups->Items(AIndex).Level == ALevel) {
    TkvDataGroupNode* child = ANode->AddChild(groups->Items(AIndex));
    child->GroupIndex = AIndex;
    ++AIndex;
    if (ALevel < groups->LevelCount() - 1) BuildTree(child, ALevel + 1, AIndex);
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

void TkvGridSortingBySummaryEngine::SortNode(TkvDataGroupNode* ANode, int ALevel) {
  if (ALevel < InfoCount() && Infos(ALevel)->SummaryItemIndex != -1 && ANode->ChildCount() > 1) {
    std::vector<int> order(static_cast<std::size_t>(ANode->ChildCount()));
    for (int i = 0; i < ANode->ChildCount(); ++i) order[static_cast<std::size_t>(i)] = i;
    TkvCustomDataControllerInfo::SortIndexList(order, 0, ANode->ChildCount() - 1, [&](int A, int B) {
      return CompareNodes(ANode->Child(A), ANode->Child(B));
    });
    ANode->ReorderChildren(order);
  }
  if (ALevel + 1 < DataGroups()->LevelCount())
    for (int i = 0; i < ANode->ChildCount(); ++i) SortNode(ANode->Child(i), ALevel + 1);
}

namespace {
Variant SummaryValueAt(const Variant& AValues, int AIndex) {
  if (!VarIsArray(AValues) || AIndex < VarArrayLowBound(AValues, 1) || AIndex > VarArrayHighBound(AValues, 1))
    return Variant::Null();
  return AValues.GetElement(AIndex);
}
}  // namespace

int TkvGridSortingBySummaryEngine::CompareNodes(const TkvDataGroupNode* ANode1, const TkvDataGroupNode* ANode2) {
  const int level = ANode1->GroupInfo.Level;
  const TkvSortingBySummaryInfo* info = Infos(level);
  const Variant v1 = SummaryValueAt(ANode1->GroupInfo.SummaryValues, info->SummaryItemIndex);
  const Variant v2 = SummaryValueAt(ANode2->GroupInfo.SummaryValues, info->SummaryItemIndex);
  int result = VarCompareEx(v1, v2);
  // Values that do not compare answer "less" both ways: their kinds order them.
  if (result < 0 && VarCompareEx(v2, v1) < 0) result = VarCompareForSort(v1, v2);
  if (result != 0) return info->SortOrder == soDescending ? -result : result;
  return Info()->CompareGroupLevel(fFirstRecords[static_cast<std::size_t>(ANode1->GroupIndex)],
                                   fFirstRecords[static_cast<std::size_t>(ANode2->GroupIndex)], level);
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
  group = ANode->GroupInfo;
  if (groups->IsLowestLevel(position)) return;
  group.First = AIndex;
  for (int i = 0; i < ANode->ChildCount(); ++i) PlaceNode(ANode->Child(i), AIndex);
  groups->Items(position).Last = AIndex - 1;
}
