// Sorting the group rows by a group summary (unit kvGridCustomView): the flat
// list of group rows becomes a tree, the children of every node are sorted,
// and the tree is written back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "data/kvDataStorage.h"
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

struct TChildKey {
  std::uint64_t Key;
  int Child;
};

// Orders by key and keeps equal keys in their order: a radix sort over the
// bytes of the keys, passing only over the bytes in which they differ (sums
// of one level mostly differ in their lowest few).
void StableSortByKey(std::vector<TChildKey>& AKeys) {
  const std::size_t count = AKeys.size();
  if (count < 256) {
    std::stable_sort(AKeys.begin(), AKeys.end(), [](const TChildKey& A, const TChildKey& B) { return A.Key < B.Key; });
    return;
  }
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (const TChildKey& key : AKeys)
    for (std::size_t b = 0; b < 8; ++b) ++counts[b][(key.Key >> (8 * b)) & 0xFF];
  std::vector<TChildKey> buffer(count);
  TChildKey* from = AKeys.data();
  TChildKey* to = buffer.data();
  for (std::size_t b = 0; b < 8; ++b) {
    std::array<std::uint32_t, 256>& bucket = counts[b];
    // A byte all keys share changes nothing.
    if (bucket[(from[0].Key >> (8 * b)) & 0xFF] == count) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& n : bucket) start += std::exchange(n, start);
    for (std::size_t i = 0; i < count; ++i) to[bucket[(from[i].Key >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != AKeys.data()) std::copy(from, from + count, AKeys.data());
}
}  // namespace

TkvSortingBySummaryEngineClass TkvCustomGridViewData::GetSortingBySummaryEngineClass() const {
  return TkvGridSortingBySummaryEngine::StaticClass();
}

TkvDataGroupNodePool::~TkvDataGroupNodePool() {
  std::allocator<TkvDataGroupNode> allocator;
  for (TBlock& block : fBlocks) {
    std::destroy_n(block.Nodes, block.Count);
    allocator.deallocate(block.Nodes, block.Capacity);
  }
}

TkvDataGroupNode* TkvDataGroupNodePool::Add(const TkvDataGroupInfo* AGroupInfo, TkvDataGroupNode* AParent) {
  if (fBlocks.empty() || fBlocks.back().Count == fBlocks.back().Capacity) {
    fBlocks.reserve(fBlocks.size() + 1);
    std::allocator<TkvDataGroupNode> allocator;
    fBlocks.push_back({allocator.allocate(fNextBlock), 0, fNextBlock});
    // Nodes beyond the group list (made by hand) come a few at a time.
    fNextBlock = 64;
  }
  TBlock& block = fBlocks.back();
  TkvDataGroupNode* node = std::construct_at(block.Nodes + block.Count, AGroupInfo, AParent, this);
  ++block.Count;
  return node;
}

TkvDataGroupNode* TkvDataGroupNode::AddChild(const TkvDataGroupInfo* AGroupInfo) {
  fChildren.push_back(fPool->Add(AGroupInfo, this));
  return fChildren.back();
}

void TkvDataGroupNode::ReorderChildren(const std::vector<int>& AOrder) {
  std::vector<TkvDataGroupNode*> ordered;
  ordered.reserve(AOrder.size());
  for (const int i : AOrder) ordered.push_back(fChildren.at(static_cast<std::size_t>(i)));
  fChildren = std::move(ordered);
}

TkvGridSortingBySummaryEngine::TkvGridSortingBySummaryEngine(TkvCustomDataControllerInfo* AInfo)
    : TkvSortingBySummaryEngine(AInfo),
      fNodes(static_cast<std::size_t>(AInfo->Groups()->Count()) + 1),
      fRootNode(fNodes.Add(nullptr, nullptr)) {}

TkvGridSortingBySummaryEngine::~TkvGridSortingBySummaryEngine() = default;

TkvDataGroups* TkvGridSortingBySummaryEngine::DataGroups() const { return Info()->Groups(); }

TkvSortingBySummaryInfo* TkvGridSortingBySummaryEngine::AddInfo() {
  fInfos.push_back(std::make_unique<TkvSortingBySummaryInfo>());
  return fInfos.back().get();
}

void TkvGridSortingBySummaryEngine::Sort() {
  TkvDataGroups* groups = DataGroups();
  const int count = groups->Count();
  if (count == 0) return;
  // A group's records are one run of the record list; a higher group's run
  // begins with the lowest of its children's, found from the last group back.
  fFirstPositions.assign(static_cast<std::size_t>(count), 0);
  for (int i = count - 1; i >= 0; --i) {
    const TkvDataGroupInfo& group = groups->Items(i);
    int first = group.First;
    if (!groups->IsLowestLevel(i)) {
      first = std::numeric_limits<int>::max();
      for (int child = group.First; child <= group.Last; child = groups->LastDescendant(child) + 1)
        first = std::min(first, fFirstPositions[static_cast<std::size_t>(child)]);
    }
    fFirstPositions[static_cast<std::size_t>(i)] = first;
  }
  int index = 0;
  BuildTree(fRootNode, 0, index);
  BuildInfos();
  SortNode(fRootNode, 0);
  RebuildGroups();
}

void TkvGridSortingBySummaryEngine::BuildTree(TkvDataGroupNode* ANode, int ALevel, int& AIndex) {
  TkvDataGroups* groups = DataGroups();
  const int count = groups->Count();
  const bool lowest = ALevel >= groups->LevelCount() - 1;
  while (AIndex < count && groups->Items(AIndex).Level == ALevel) {
    TkvDataGroupNode* child = ANode->AddChild(&groups->Items(AIndex));
    child->GroupIndex = AIndex;
    ++AIndex;
    if (!lowest) BuildTree(child, ALevel + 1, AIndex);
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

int TkvGridSortingBySummaryEngine::FirstRecordOf(const TkvDataGroupNode* ANode) const {
  return Info()->GetRecordIndexByListIndex(DataGroups()->GetFirstRecordListIndex(ANode->GroupIndex));
}

bool TkvGridSortingBySummaryEngine::ChildrenInGroupOrder(const TkvDataGroupNode* ANode) const {
  int previous = -1;
  for (const TkvDataGroupNode* child : ANode->fChildren) {
    const int index = child->GroupIndex;
    if (index < 0 || index >= static_cast<int>(fFirstPositions.size())) return false;
    const int first = fFirstPositions[static_cast<std::size_t>(index)];
    if (first <= previous) return false;
    previous = first;
  }
  return true;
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
  return Info()->CompareGroupLevel(FirstRecordOf(ANode1), FirstRecordOf(ANode2), level);
}

void TkvGridSortingBySummaryEngine::SortNode(TkvDataGroupNode* ANode, int ALevel) {
  const int count = ANode->ChildCount();
  if (ALevel < InfoCount() && Infos(ALevel)->SummaryItemIndex != -1 && count > 1) {
    const int item = Infos(ALevel)->SummaryItemIndex;
    std::vector<int> order(static_cast<std::size_t>(count));
    if (!SortByNumbers(ANode, item, order)) {
      // Each child's value is read once, not at every comparison.
      std::vector<Variant> values(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = SummaryValueAt(ANode->Child(i)->GroupInfo->SummaryValues, item);
      for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
      TkvCustomDataControllerInfo::SortIndexList(order, 0, count - 1, [&](int A, int B) {
        return CompareValuedNodes(ANode->Child(A), values[static_cast<std::size_t>(A)], ANode->Child(B),
                                  values[static_cast<std::size_t>(B)]);
      });
    }
    ANode->ReorderChildren(order);
  }
  if (ALevel + 1 < DataGroups()->LevelCount())
    for (TkvDataGroupNode* child : ANode->fChildren) SortNode(child, ALevel + 1);
}

// The common case, values of one integer kind or finite doubles alike: the
// children are sorted by keys that order as the numbers do, ties by their
// group values. The order is total either way, so the result is the one the
// general path gives.
bool TkvGridSortingBySummaryEngine::SortByNumbers(TkvDataGroupNode* ANode, int AItemIndex, std::vector<int>& AOrder) {
  const std::vector<TkvDataGroupNode*>& children = ANode->fChildren;
  const int level = children.front()->GroupInfo->Level;
  const bool descending = Infos(level)->SortOrder == soDescending;
  // The key of a descending level is inverted.
  std::vector<TChildKey> keys(children.size());
  TVarType type = varEmpty;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Variant value = SummaryValueAt(children[i]->GroupInfo->SummaryValues, AItemIndex);
    if (i == 0) {
      type = VarType(value);
      if (!IsIntegerKind(type) && type != varDouble) return false;
    } else if (VarType(value) != type) {
      return false;
    }
    std::uint64_t key = 0;
    if (type == varDouble) {
      const double number = value.AsDouble();
      if (!std::isfinite(number)) return false;
      FixedOrderKey(number, key);
    } else {
      FixedOrderKey(value.AsInt64(), key);
    }
    keys[i] = {descending ? ~key : key, static_cast<int>(i)};
  }
  if (ChildrenInGroupOrder(ANode)) {
    // A tie keeps the children's order.
    StableSortByKey(keys);
  } else {
    std::sort(keys.begin(), keys.end(), [&](const TChildKey& A, const TChildKey& B) {
      if (A.Key != B.Key) return A.Key < B.Key;
      return Info()->CompareGroupLevel(FirstRecordOf(children[static_cast<std::size_t>(A.Child)]),
                                       FirstRecordOf(children[static_cast<std::size_t>(B.Child)]), level) < 0;
    });
  }
  for (std::size_t i = 0; i < keys.size(); ++i) AOrder[i] = keys[i].Child;
  return true;
}

void TkvGridSortingBySummaryEngine::RebuildGroups() {
  TkvDataGroups* groups = DataGroups();
  fNewGroups.clear();
  fNewGroups.reserve(static_cast<std::size_t>(groups->Count()));
  int index = 0;
  PlaceChildren(fRootNode, index);
  groups->SwapItems(fNewGroups);
  groups->UpdateRowIndexes();
}

// The children stand anywhere in the old list now: the nodes and their group
// rows are asked for memory a few children ahead.
void TkvGridSortingBySummaryEngine::PlaceChildren(TkvDataGroupNode* ANode, int& AIndex) {
  TkvDataGroups* groups = DataGroups();
  const std::vector<TkvDataGroupNode*>& children = ANode->fChildren;
  const std::size_t count = children.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 16 < count) __builtin_prefetch(children[i + 16]);
    if (i + 8 < count) __builtin_prefetch(&groups->Items(children[i + 8]->GroupIndex));
    PlaceNode(children[i], AIndex);
  }
}

// The group rows are written into a new list in the tree's order, which then
// takes the old list's place.
void TkvGridSortingBySummaryEngine::PlaceNode(TkvDataGroupNode* ANode, int& AIndex) {
  TkvDataGroups* groups = DataGroups();
  const auto position = static_cast<std::size_t>(AIndex++);
  fNewGroups.push_back(std::move(groups->Items(ANode->GroupIndex)));
  if (fNewGroups[position].Level >= groups->LevelCount() - 1) return;
  fNewGroups[position].First = AIndex;
  PlaceChildren(ANode, AIndex);
  fNewGroups[position].Last = AIndex - 1;
}
