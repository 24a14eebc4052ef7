// The frame of a tree list link's build: the preparation (line heights,
// column layout, fonts, the nodes to print), the band, header and footer rows
// or the closing line, the page-repeated cells and the delimiter row.
#include <algorithm>

#include "platform/gui/Gdi.h"
#include "printing/links/qzPSqzTLLnk.h"

namespace {

int Even(int Value) { return Value % 2 ? Value + 1 : Value; }

TqzCellSortOrder SortOrder(TqzTreeListColumnSort S) {
  switch (S) {
    case csUp: return csoUp;
    case csDown: return csoDown;
    default: return csoNone;
  }
}

// A screen device context for one measuring pass, released however it ends.
class TScreenDC {
 public:
  TScreenDC() : fDC(GetDC(nullptr)) {}
  ~TScreenDC() { ReleaseDC(nullptr, fDC); }
  HDC Handle() const { return fDC; }

 private:
  HDC fDC;
};

}  // namespace

// --- ConstructReport ---------------------------------------------------------------

void TCustomqzTreeListReportLink::ConstructReport(TqzReportCells* AReportCells) {
  TCustomqzTreeListControl* tl = TreeList();
  if (!tl) return;
  TBaseqzReportLink::ConstructReport(AReportCells);
  fDelimiterRow = fFirstPlainRow = nullptr;
  fTagItems = IsSupportedCustomDraw(nullptr);
  PrepareConstruct(AReportCells);
  try {
    if (!fVisibleColumns.empty()) {
      AReportCells->SetGridLineColor(fGridLineColor);
      AReportCells->SetTreeLineColor(fTreeLineColor);
      AReportCells->SetExpandButtonBorderColor(int(ColorToRGB(fPaintStyle == psOutlook ? clBlack : clBtnShadow)));
      AReportCells->SetTreeLineStyle(tl->TreeLineStyle() == tlDot ? 1 : 0);
      TqzReportCell* root = AReportCells->Cells();
      root->SetColor(clWhite);
      root->SetCellSides(0);
      root->SetTransparent(true);
      root->SetFontIndex(0);
      if (GetHeadersOnEveryPage()) {
        TqzReportCell* h = AReportCells->GetHeaderCell();
        h->SetColor(clBtnFace);
        h->SetCellSides(0);
        h->SetTransparent(false);
        h->SetFontIndex(fHeaderFontIndex);
      }
      if (GetFootersOnEveryPage()) {
        TqzReportCell* f = AReportCells->GetFooterCell();
        f->SetColor(clBtnFace);
        f->SetCellSides(0);
        f->SetTransparent(false);
        f->SetFontIndex(fFooterFontIndex);
      }
      if (HasOption(tlpoBands)) AddBandRow(AReportCells);
      if (HasOption(tlpoHeaders)) AddHeaderRow(AReportCells);
      if (!fNodes.empty()) AddNodeRows(AReportCells);
      if (!IsAborted()) {
        if (HasOption(tlpoFooters)) AddFooterRow(AReportCells);
        else AddClosingLine(AReportCells);
      }
      if (!IsAborted()) {
        auto fit = [this](TqzReportCell* c) {
          const TqzReportCell* last = c->GetLastCell();
          c->SetBoundsRect(TRect(0, 0, fReportWidth, last ? last->BoundsRect().Bottom : 0));
        };
        fit(root);
        if (GetHeadersOnEveryPage() && AReportCells->GetHeaderCell()->HasChildren()) fit(AReportCells->GetHeaderCell());
        if (GetFootersOnEveryPage() && AReportCells->GetFooterCell()->HasChildren()) fit(AReportCells->GetFooterCell());
        ChooseDelimiterRow(AReportCells);
      }
    }
  } catch (...) {
    UnprepareConstruct(AReportCells);
    throw;
  }
  UnprepareConstruct(AReportCells);
}

// --- preparation ---------------------------------------------------------------------

void TCustomqzTreeListReportLink::PrepareConstruct(TqzReportCells*) {
  TCustomqzTreeListControl* tl = TreeList();
  if (!tl) return;
  MeasureLineHeights();
  fLevelIndent = tl->LevelIndent();
  fPaintStyle = tl->PaintStyle();
  fShowRoot = tl->ShowRoot() || fPaintStyle == psOutlook;
  fVisibleColumns.clear();
  for (int b = 0; b < tl->GetVisibleBandCount(); ++b)
    for (int r = 0; r < tl->GetHeaderRowCount(b); ++r)
      for (int p = 0; p < tl->GetHeaderColCount(b, r); ++p) {
        const int c = tl->GetHeaderAbsoluteIndex(b, r, p);
        if (c >= 0) fVisibleColumns.push_back(c);
      }
  const int bands = tl->GetVisibleBandCount();
  fReportWidth = bands > 0 ? BandRect(bands - 1).Right : 0;
  fBandFontIndex = AddFontToPool(fBandFont.get());
  fEvenFontIndex = AddFontToPool(fEvenFont.get());
  fGroupNodeFontIndex = AddFontToPool(fGroupNodeFont.get());
  fFooterFontIndex = AddFontToPool(fFooterFont.get());
  fHeaderFontIndex = AddFontToPool(fHeaderFont.get());
  fOddFontIndex = AddFontToPool(fOddFont.get());
  fPreviewFontIndex = AddFontToPool(fPreviewFont.get());
  fRowFooterFontIndex = AddFontToPool(fRowFooterFont.get());
  fUnderlineFontIndex = fUnderlineOddFontIndex = fUnderlineEvenFontIndex = -1;
  const bool anyLink = std::any_of(fVisibleColumns.begin(), fVisibleColumns.end(),
                                   [&](int c) { return IsHyperLinkColumn(tl->GetColumn(c)); });
  if (anyLink) {
    auto underlined = [this](const TFont* F) {
      TFont u;
      u.Assign(F);
      TFontStyles s = u.Style();
      s.Include(fsUnderline);
      u.SetStyle(s);
      return AddFontToPool(&u);
    };
    fUnderlineFontIndex = underlined(Font());
    if (fDrawMode == tldmOddEven) {
      fUnderlineOddFontIndex = underlined(fOddFont.get());
      fUnderlineEvenFontIndex = underlined(fEvenFont.get());
    }
  }
  BuildColumnLayout();
  BuildNodeList();
}

void TCustomqzTreeListReportLink::UnprepareConstruct(TqzReportCells*) {
  fLayout.clear();
  fVisibleColumns.clear();
}

void TCustomqzTreeListReportLink::MeasureLineHeights() {
  TCustomqzTreeListControl* tl = TreeList();
  TScreenDC dc;
  TqzPSReportRenderer* r = GetRenderer();
  auto H = [&](const TFont* F) { return r->GetFontHeight(dc.Handle(), F); };
  fCellLine = Even(std::max(H(Font()), tl->DefaultRowHeight()));
  fHeaderLine = std::max(H(fHeaderFont.get()), tl->HeaderRowPitch()) + 3;
  fFooterLine = std::max(H(fFooterFont.get()), tl->FooterRowPitch() + 4);
  fGroupNodeLine = std::max(H(fGroupNodeFont.get()), tl->DefaultRowHeight());
  fRowFooterLine = Even(std::max(H(fRowFooterFont.get()), tl->FooterRowPitch())) + 2;
  fBandLine = std::max(H(fBandFont.get()), tl->BandPanelHeight());
  fPreviewLine = Even(std::max(H(fPreviewFont.get()), tl->PreviewLineHeight()));
}

TRect TCustomqzTreeListReportLink::BandRect(int AVisibleBand) const {
  TCustomqzTreeListControl* tl = TreeList();
  auto width = [tl](int b) { return tl->GetBandDisplayWidth(b) + (b == 0 ? tl->GetGroupIndent() : 0); };
  int left = 0;
  for (int b = 0; b < AVisibleBand; ++b) left += width(b);
  return TRect(left, 0, left + width(AVisibleBand), HasOption(tlpoBands) ? fBandLine : 0);
}

void TCustomqzTreeListReportLink::BuildColumnLayout() {
  TCustomqzTreeListControl* tl = TreeList();
  fLayout.assign(size_t(std::max(0, tl->GetColumnCount())), TqzTLColumnLayout());
  const int lines[4] = {fCellLine, fFooterLine, fHeaderLine, fRowFooterLine};
  const int lastBand = tl->GetVisibleBandCount() - 1;
  const int indent = tl->GetGroupIndent();
  for (int c : fVisibleColumns) {
    if (c < 0 || size_t(c) >= fLayout.size()) continue;
    TqzTLColumnLayout& e = fLayout[size_t(c)];
    e.Used = true;
    e.Band = tl->GetVisibleBandIndex(tl->GetHeaderBandIndex(c));
    e.Row = tl->GetHeaderRowIndex(c);
    e.Pos = tl->GetHeaderColIndex(c);
    e.Count = tl->GetHeaderColCount(e.Band, e.Row);
    e.RowCount = tl->GetHeaderRowCount(e.Band);
    // The group indent stands before the first band's columns, as on the screen.
    e.Left = BandRect(e.Band).Left + (e.Band == 0 && e.Pos > 0 ? indent : 0);
    for (int p = 0; p < e.Pos; ++p) e.Left += tl->GetHeaderWidth(tl->GetHeaderAbsoluteIndex(e.Band, e.Row, p));
    e.Right = e.Left + tl->GetHeaderWidth(c) + (e.Band == 0 && e.Pos == 0 ? indent : 0);
    for (int k = 0; k < 4; ++k) {
      int top = 0;
      for (int row = 0; row < e.Row; ++row) top += tl->GetHeaderRowSpan(e.Band, row, e.Pos) * lines[k];
      e.Top[k] = top;
      e.Bottom[k] = top + tl->GetHeaderRowSpan(e.Band, e.Row, e.Pos) * lines[k];
    }
    e.Bottom[TqzTLColumnLayout::lkFooter] += 3;
    e.Bottom[TqzTLColumnLayout::lkRowFooter] += 3;
    e.First = e.Band == 0 && e.Pos == 0;
    e.Last = e.Band == lastBand && e.Pos == e.Count - 1;
    const int span = tl->GetHeaderRowSpan(e.Band, e.Row, e.Pos);
    TqzTreeListColumn* column = tl->GetColumn(c);
    e.HeaderMultiline = span > 1 || tl->GetHeaderMinRowCount() > 1;
    e.CellMultiline = span > 1 || (tl->GetHeaderMinRowCount() > 1 && column->IsMultiLine());
    e.FontIndex = 0;
    if (fDrawMode == tldmBorrowSource) {
      const bool link = IsHyperLinkColumn(column);
      if (link || tl->IsCellFontAssigned(c)) {
        TFont f;
        f.Assign(tl->GetCellFont(c));
        if (link) {
          TFontStyles s = f.Style();
          s.Include(fsUnderline);
          f.SetStyle(s);
        }
        e.FontIndex = AddFontToPool(&f);
      }
    }
  }
}

// --- the nodes to print ---------------------------------------------------------------

bool TCustomqzTreeListReportLink::PassesSelection(TqzTreeListNode* ANode, bool ASelectionMode) const {
  if (!ASelectionMode) return true;
  if (TreeList()->IsNodeSelected(ANode) || fSelectedAncestors.contains(ANode)) return true;
  if (!fExtendedSelect)
    for (const TqzTreeListNode* p = ANode->Parent(); p; p = p->Parent())
      if (fSelectedNodes.contains(p)) return true;
  return false;
}

void TCustomqzTreeListReportLink::AddNodeWithChildren(TqzTreeListNode* ANode, bool ASelectionMode) {
  fNodes.push_back(ANode);
  if (!ANode->Expanded()) {
    if (!fAutoNodesExpand) return;
    const int level = ExpandLevel();
    if (level != -1 && ANode->GetLevel() >= level) return;
  }
  for (int i = 0; i < ANode->GetCount(); ++i) {
    TqzTreeListNode* child = ANode->GetItem(i);
    if (PassesSelection(child, ASelectionMode)) AddNodeWithChildren(child, ASelectionMode);
  }
}

void TCustomqzTreeListReportLink::BuildNodeList() {
  TCustomqzTreeListControl* tl = TreeList();
  fNodes.clear();
  if (tl->GetCount() == 0) return;
  if (!fAutoNodesExpand) fNodes.reserve(size_t(fOnlySelected ? tl->GetSelectedCount() : tl->GetAbsoluteCount()));
  const bool selectionMode = fOnlySelected && tl->GetSelectedCount() > 0;
  if (selectionMode)
    for (int i = 0; i < tl->GetSelectedCount(); ++i) {
      const TqzTreeListNode* s = tl->GetSelectedItem(i);
      if (!s) continue;
      fSelectedNodes.insert(s);
      // Up to the first ancestor already marked: each node is marked once.
      for (const TqzTreeListNode* p = s->Parent(); p && fSelectedAncestors.insert(p).second; p = p->Parent()) {
      }
    }
  for (int i = 0; i < tl->GetCount(); ++i) {
    TqzTreeListNode* n = tl->GetItem(i);
    if (PassesSelection(n, selectionMode)) AddNodeWithChildren(n, selectionMode);
  }
  fSelectedNodes.clear();
  fSelectedAncestors.clear();
}

// --- band, header and footer rows ----------------------------------------------------------

bool TCustomqzTreeListReportLink::BandsRepeat() const {
  return !IsAggregated() && fBandsOnEveryPage && TreeList() && TreeList()->GetCount() > 0;
}

bool TCustomqzTreeListReportLink::HeadersRepeat() const { return BandsRepeat() && HeadersOnEveryPage(); }

void TCustomqzTreeListReportLink::ApplyEdges(TqzReportVisualItem* AItem, bool ASunken) const {
  if (HasOption(tlpo3DEffects)) {
    AItem->SetEdgeMode(TqzCellEdgeMode::cem3DEffects);
    AItem->SetEdge3DStyle(ASunken ? TqzCellEdge3DStyle::cesSunken : TqzCellEdge3DStyle::cesRaised);
    AItem->SetEdge3DSoft(ASunken || HasOption(tlpoSoft3D));
  } else {
    AItem->SetEdgeMode(TqzCellEdgeMode::cemPattern);
  }
}

namespace {
// Puts the cell directly below the previous cell of its container.
void PlaceBelowPrevious(TqzReportCell* ACell) {
  auto* prev = static_cast<TqzReportCell*>(ACell->GetPrevSibling());
  ACell->SetTop(prev ? prev->BoundsRect().Bottom : 0);
}
}  // namespace

void TCustomqzTreeListReportLink::AddBandRow(TqzReportCells* AReportCells) {
  TCustomqzTreeListControl* tl = TreeList();
  TqzReportCell* parent = BandsRepeat() ? AReportCells->GetHeaderCell() : AReportCells->Cells();
  auto* row = TqzReportItem::Create<TqzReportCell>(parent);
  row->SetCellSides(TqzReportVisualItem::csAll);
  row->SetTransparent(fFixedTransparent);
  row->SetColor(fBandColor);
  row->SetBoundsRect(TRect(0, 0, fReportWidth, fBandLine));
  for (int i = 0; i < tl->GetVisibleBandCount(); ++i) {
    auto* item = TqzReportItem::Create<TqzReportCellString>(row);
    item->SetFontIndex(fBandFontIndex);
    String caption;
    tl->GetVisibleBandCaption(i, caption);
    item->SetText(caption);
    if (tl->BandRowCount() > 1) item->SetMultiline(true);
    else item->SetEndEllipsis(true);
    item->SetCellSides(TqzReportVisualItem::csAll);
    item->SetTransparent(true);
    item->SetTextAlignX(qzTLAlignX(tl->GetVisibleBandAlignment(i)));
    item->SetTextAlignY(taTop);
    ApplyEdges(item, false);
    item->SetBoundsRect(BandRect(i));
    CreatedItem(item, TqzTLItemCreator::OfBand(tl->Bands()->GetVisibleItem(i)));
  }
}

void TCustomqzTreeListReportLink::AddHeaderRow(TqzReportCells* AReportCells) {
  TCustomqzTreeListControl* tl = TreeList();
  TqzReportCell* parent = HeadersRepeat() ? AReportCells->GetHeaderCell() : AReportCells->Cells();
  auto* row = TqzReportItem::Create<TqzReportCell>(parent);
  row->SetCellSides(TqzReportVisualItem::csAll);
  row->SetTransparent(fFixedTransparent);
  row->SetColor(fHeaderColor);
  row->SetBoundsRect(TRect(0, 0, fReportWidth, HasOption(tlpoHeaders) ? tl->GetHeaderPanelRowCount() * fHeaderLine : 0));
  PlaceBelowPrevious(row);
  CreatedItem(row, TqzTLItemCreator::OfHeaderRow());
  for (int c : fVisibleColumns) {
    const TqzTLColumnLayout& e = ColumnLayout(c);
    auto* item = TqzReportItem::Create<TqzReportCellImage>(row);
    item->SetFontIndex(fHeaderFontIndex);
    item->SetTransparent(true);
    item->SetCellSides(TqzReportVisualItem::csAll);
    item->SetBoundsRect(TRect(e.Left, e.Top[TqzTLColumnLayout::lkHeader], e.Right, e.Bottom[TqzTLColumnLayout::lkHeader]));
    String caption;
    tl->GetHeaderCaption(c, caption);
    item->SetText(caption);
    item->SetMultiline(e.HeaderMultiline);
    item->SetEndEllipsis(!e.HeaderMultiline);
    item->SetTextAlignX(qzTLAlignX(tl->GetHeaderAlignment(c)));
    item->SetTextAlignY(e.HeaderMultiline ? taTop : taCenterY);
    item->SetSortOrder(SortOrder(tl->GetHeaderSorted(c)));
    item->SetImageFlag(false);
    ApplyEdges(item, false);
    if (tl->HasHeaderGlyph(c)) item->SetImage(tl->GetHeaderGlyph(c));
    CreatedItem(item, TqzTLItemCreator::OfColumn(tl->GetColumn(c)));
  }
}

void TCustomqzTreeListReportLink::AddFooterRow(TqzReportCells* AReportCells) {
  TCustomqzTreeListControl* tl = TreeList();
  const bool repeat = !IsAggregated() && FootersOnEveryPage() && tl->GetCount() > 0;
  TqzReportCell* parent = repeat ? AReportCells->GetFooterCell() : AReportCells->Cells();
  auto* row = TqzReportItem::Create<TqzReportCell>(parent);
  row->SetCellSides(TqzReportVisualItem::csAll);
  row->SetTransparent(fFixedTransparent);
  row->SetColor(fHeaderColor);
  ApplyEdges(row, false);
  row->SetBoundsRect(TRect(0, 0, fReportWidth, tl->GetHeaderPanelRowCount() * fFooterLine + 3));
  PlaceBelowPrevious(row);
  for (int c : fVisibleColumns) {
    if (!tl->IsExistFooterCell(c)) continue;
    const TqzTLColumnLayout& e = ColumnLayout(c);
    auto* item = TqzReportItem::Create<TqzReportCellString>(row);
    item->SetFontIndex(fFooterFontIndex);
    String text;
    tl->GetFooterCellText(nullptr, c, text, -1);
    item->SetText(text);
    item->SetTransparent(true);
    TRect r(e.Left, e.Top[TqzTLColumnLayout::lkFooter], e.Right, e.Bottom[TqzTLColumnLayout::lkFooter]);
    r = TRect(r.Left + 1, r.Top + 3, r.Right - 1, r.Bottom - 3);
    r.Left += 1;
    r.Top += 1;
    if (e.Last) r.Right -= 2;
    if (e.First) r.Left += 2;
    item->SetBoundsRect(r);
    ApplyEdges(item, true);
    item->SetCellSides(TqzReportVisualItem::csAll);
    item->SetTextAlignX(qzTLAlignX(tl->GetFooterCellAlignment(nullptr, c, -1)));
    item->SetTextAlignY(taCenterY);
    CreatedItem(item, TqzTLItemCreator::OfColumn(tl->GetColumn(c)));
  }
}

void TCustomqzTreeListReportLink::AddClosingLine(TqzReportCells* AReportCells) {
  TqzReportCell* root = AReportCells->Cells();
  const TqzReportCell* last = root->GetLastCell();
  if (!last) return;
  const int bottom = last->BoundsRect().Bottom;
  auto* line = TqzReportItem::Create<TqzReportCell>(root);
  line->SetTransparent(true);
  line->SetBounds(0, bottom, fReportWidth, 1);
  line->SetCellSides(TqzReportVisualItem::csTop);
}

void TCustomqzTreeListReportLink::ChooseDelimiterRow(TqzReportCells* AReportCells) {
  fDelimiterRow = nullptr;
  if (!UseHorzDelimiters()) return;
  TqzReportCell* root = AReportCells->Cells();
  TqzReportCell* header = AReportCells->HeaderCellOrNil();
  auto cellAt = [](TqzReportCell* C, int I) { return C && I < C->GetCellCount() ? C->GetCell(I) : nullptr; };
  const bool bands = HasOption(tlpoBands), headers = HasOption(tlpoHeaders);
  if (bands && fHorzDelimitByBands) fDelimiterRow = cellAt(BandsRepeat() ? header : root, 0);
  else if (headers) fDelimiterRow = cellAt(HeadersRepeat() ? header : root, bands ? 1 : 0);
  else if (bands) fDelimiterRow = cellAt(root, IsAggregated() || !fBandsOnEveryPage ? 1 : 0);
  // Group rows have one item across the row: the first ordinary row cuts the columns.
  else if (!fNodes.empty() && TreeList()->IsGroupNode(fNodes.front())) fDelimiterRow = fFirstPlainRow;
  else fDelimiterRow = cellAt(root, 0);
}
