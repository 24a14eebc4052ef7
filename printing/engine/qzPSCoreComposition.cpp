// The composition: items holding links, their building and pagination as one
// report, and the renderer that draws a page through the link behind it.
#include "printing/engine/qzPSCore.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzCompositionLinkItem)
IMPLEMENT_CLASS(TqzCompositionLinkItems)
IMPLEMENT_CLASS(TqzCompositionReportLink)
IMPLEMENT_CLASS(TqzCompositionReportRenderer)

// --- items ----------------------------------------------------------------------------

TqzCompositionLinkItem::TqzCompositionLinkItem(TCollection* Collection) : TCollectionItem(Collection) {}

TqzCompositionLinkItem::~TqzCompositionLinkItem() { ReleaseLink(); }

TqzCompositionReportLink* TqzCompositionLinkItem::Composition() const {
  auto* items = dynamic_cast<TqzCompositionLinkItems*>(Collection());
  return items ? items->Composition() : nullptr;
}

void TqzCompositionLinkItem::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TqzCompositionLinkItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetReportLink(src->fReportLink);
  fBuiltIn = src->fBuiltIn;
}

String TqzCompositionLinkItem::DisplayName() const { return fReportLink ? fReportLink->Caption() : String(); }

void TqzCompositionLinkItem::ReleaseLink() {
  TBaseqzReportLink* link = fReportLink;
  if (!link) return;
  fReportLink = nullptr;
  TqzCompositionReportLink* composition = Composition();
  if (!composition) return;
  composition->LinkChanged();
  // The link stays in the composition while another item holds it.
  if (composition->Items()->IndexOfLink(link) >= 0) return;
  if (link->AggregatingLink() == composition) link->SetAggregatingLink(nullptr);
  composition->RemoveFreeNotification(link);
}

void TqzCompositionLinkItem::SetReportLink(TBaseqzReportLink* Value) {
  if (Value == fReportLink) return;
  if (dynamic_cast<TqzCompositionReportLink*>(Value))
    throw EqzReportLink("A composition cannot hold a composition");
  ReleaseLink();
  fReportLink = Value;
  TqzCompositionReportLink* composition = Composition();
  if (!Value || !composition) return;
  Value->SetAggregatingLink(composition);
  composition->FreeNotification(Value);
  composition->LinkChanged();
}

TqzCompositionLinkItems::TqzCompositionLinkItems(TqzCompositionReportLink* AComposition)
    : TCollection(TqzCompositionLinkItem::StaticClass()), fComposition(AComposition) {}

TqzCompositionLinkItems::~TqzCompositionLinkItems() {
  // The items reach the composition while they go.
  Clear();
}

TqzCompositionLinkItem* TqzCompositionLinkItems::AddLink(TBaseqzReportLink* Link) {
  if (dynamic_cast<TqzCompositionReportLink*>(Link))
    throw EqzReportLink("A composition cannot hold a composition");
  TqzCompositionLinkItem* item = Add();
  item->SetReportLink(Link);
  return item;
}

int TqzCompositionLinkItems::IndexOfLink(const TBaseqzReportLink* Link) const {
  if (!Link) return -1;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->ReportLink() == Link) return i;
  return -1;
}

TPersistent* TqzCompositionLinkItems::GetOwner() const { return fComposition; }

void TqzCompositionLinkItems::Update(TCollectionItem*) {
  // Items added, moved or freed: the pages follow the new order.
  if (fComposition) fComposition->LinkChanged();
}

// --- the composition link -------------------------------------------------------------------

TqzCompositionReportLink::TqzCompositionReportLink(TComponent* AOwner)
    : TBaseqzReportLink(AOwner), fItems(std::make_unique<TqzCompositionLinkItems>(this)) {}

TqzCompositionReportLink::~TqzCompositionReportLink() {
  fItems->Clear();
  fPageMap.clear();
  fSections.clear();
}

void TqzCompositionReportLink::Assign(const TPersistent* Source) {
  TBaseqzReportLink::Assign(Source);
  if (auto* src = dynamic_cast<const TqzCompositionReportLink*>(Source)) {
    fItems->BeginUpdate();
    fItems->Clear();
    for (int i = 0; i < src->fItems->Count(); ++i) fItems->Add()->Assign(src->fItems->GetItem(i));
    fItems->EndUpdate();
    fDesignerOptions = src->fDesignerOptions;
  }
}

void TqzCompositionReportLink::GetItems(TStrings* AStrings) const {
  AStrings->BeginUpdate();
  AStrings->Clear();
  for (int i = 0; i < fItems->Count(); ++i) {
    TqzCompositionLinkItem* item = fItems->GetItem(i);
    if (item->ReportLink()) AStrings->AddObject(item->ReportLink()->Caption(), item);
  }
  AStrings->EndUpdate();
}

bool TqzCompositionReportLink::DataProviderPresent() const {
  for (int i = 0; i < fItems->Count(); ++i)
    if (TBaseqzReportLink* link = fItems->GetItem(i)->ReportLink(); link && link->DataProviderPresent()) return true;
  return false;
}

void TqzCompositionReportLink::ConstructReport(TqzReportCells* AReportCells) {
  TBaseqzReportLink::ConstructReport(AReportCells);
  fPageMap.clear();
  fSections.clear();
  const int count = fItems->Count();
  std::vector<TBaseqzReportLink*> built;
  for (int i = 0; i < count && !AbortBuilding(); ++i) {
    TBaseqzReportLink* link = fItems->GetItem(i)->ReportLink();
    // A link standing in two items is built once.
    if (link && std::find(built.begin(), built.end(), link) == built.end()) {
      built.push_back(link);
      if (link->RebuildNeeded() || !link->HasData()) link->BuildReport();
    }
    AReportCells->DoProgress(100.0 * (i + 1) / count);
  }
}

void TqzCompositionReportLink::Paginate() {
  fPageMap.clear();
  fSections.clear();
  std::vector<TqzReportPage> pages;
  std::vector<TBaseqzReportLink*> paginated;
  for (int i = 0; i < fItems->Count(); ++i) {
    TBaseqzReportLink* link = fItems->GetItem(i)->ReportLink();
    if (!link || !link->HasData()) continue;
    if (std::find(paginated.begin(), paginated.end(), link) == paginated.end()) {
      paginated.push_back(link);
      link->Paginate();
    }
    const int n = link->GetPageCount();
    if (pages.size() + size_t(n) > size_t(kMaxReportPages))
      throw EqzReportLink("The report would take more than " + IntToStr(kMaxReportPages) + " pages");
    fSections.push_back({link, int(pages.size()), n});
    for (int k = 0; k < n; ++k) {
      pages.push_back(link->GetPage(k));
      fPageMap.emplace_back(link, k);
    }
  }
  const int count = int(pages.size());
  SetPages(std::move(pages), count ? 1 : 0, count);
}

TBaseqzReportLink* TqzCompositionReportLink::GetPageLink(int Index, int& LinkPageIndex) {
  GetPageCount();  // paginates when needed
  LinkPageIndex = -1;
  if (Index < 0 || size_t(Index) >= fPageMap.size()) return nullptr;
  LinkPageIndex = fPageMap[size_t(Index)].second;
  return fPageMap[size_t(Index)].first;
}

bool TqzCompositionReportLink::IsEmptyPage(int Index) {
  int local;
  TBaseqzReportLink* link = GetPageLink(Index, local);
  if (!link) throw EqzReportLink("Page index out of range");
  return link->IsEmptyPage(local);
}

void TqzCompositionReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TBaseqzReportLink::Notification(AComponent, Operation);
  if (Operation != opRemove || !fItems) return;
  // A link being freed: the items holding it are left empty (it is not touched any more).
  bool held = false;
  for (int i = 0; i < fItems->Count(); ++i)
    if (TqzCompositionLinkItem* item = fItems->GetItem(i); item->fReportLink == AComponent) {
      item->fReportLink = nullptr;
      held = true;
    }
  if (!held) return;
  fSections.clear();
  fPageMap.clear();
  SetRebuildNeeded(true);
}

TqzHFExpandContext TqzCompositionReportLink::GetHFExpandContext(int PageIndex) {
  int local;
  TBaseqzReportLink* link = GetPageLink(PageIndex, local);
  if (!link) return TBaseqzReportLink::GetHFExpandContext(PageIndex);
  TqzHFExpandContext ctx = link->GetHFExpandContext(local);
  ctx.Caption = ReportDocument()->Caption();
  // The sections numbered together with the page's: back to one that does not
  // continue (or the first), on while the next ones continue.
  const size_t count = fSections.size();
  size_t s = 0;
  while (s + 1 < count && fSections[s + 1].First <= PageIndex) ++s;
  size_t first = s, last = s;
  while (first > 0 && fSections[first].Link->GetContinueFromPrevSection()) --first;
  while (last + 1 < count && fSections[last + 1].Link->GetContinueFromPrevSection()) ++last;
  const TBaseqzReportLink* head = fSections[first].Link;
  ctx.StartPageIndex = first == 0 && head->GetContinueFromPrevSection() ? StartPageIndex() : head->StartPageIndex();
  ctx.CurrentPage = PageIndex - fSections[first].First + 1;
  ctx.TotalPages = fSections[last].First + fSections[last].Count - fSections[first].First;
  return ctx;
}

TqzPSReportRenderer* TqzCompositionReportLink::CreateRenderer() { return new TqzCompositionReportRenderer(this); }

void TqzCompositionReportRenderer::RenderPage(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex) {
  auto* composition = static_cast<TqzCompositionReportLink*>(ReportLink());
  int local;
  TBaseqzReportLink* link = composition->GetPageLink(PageIndex, local);
  if (!link) throw EqzReportLink("Page index out of range");
  link->GetRenderer()->RenderPageAs(Canvas, DeviceRect, local, composition->GetHFExpandContext(PageIndex));
}

// --- the printer's candidates -----------------------------------------------------------------

void TCustomqzComponentPrinter::GetCompositionCandidates(const TqzCompositionReportLink* Composition,
                                                         TStrings* AStrings, bool HideIncluded) const {
  AStrings->BeginUpdate();
  AStrings->Clear();
  for (TBaseqzReportLink* link : fLinks) {
    if (dynamic_cast<TqzCompositionReportLink*>(link)) continue;
    if (HideIncluded && Composition && Composition->Items()->IndexOfLink(link) >= 0) continue;
    AStrings->AddObject(link->Caption(), link);
  }
  AStrings->EndUpdate();
}
