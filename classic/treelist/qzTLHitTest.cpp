// Hit testing of the tree list: which element of the laid-out control lies
// under a point, from the panels down to the parts of a node's tree column.
#include <algorithm>

#include "classic/treelist/qzTL.h"

namespace {

constexpr int kEdge = 4;  // the width of a sizing edge

bool Inside(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
bool InsideX(const TRect& R, int X) { return X >= R.Left && X < R.Right; }

// No header of the same band and header row lies right of it.
bool LastOfItsRow(const TTreeListViewInfo& VI, const TTreeListHeaderInfo& H) {
  for (const TTreeListHeaderInfo& o : VI.Headers)
    if (o.BandIndex == H.BandIndex && o.RowIndex == H.RowIndex && o.HeaderRect.Left >= H.HeaderRect.Right) return false;
  return true;
}

}  // namespace

bool TCustomqzTreeList::IsBandSizable(int VisibleBand) {
  return VisibleBand >= 0 && HasOptionEx(aoBandSizing) && CanBandSizing(VisibleBand) &&
         (!IsBandHeaderWidth() || fShowBands);
}

// The edge of the last header of a band row: the header's own edge, or the
// band's when the header may not be sized but the band may.
void TCustomqzTreeList::HitLastHeaderEdge(const TTreeListHeaderInfo& Header, TTreeListHitData& Hit) {
  if (CanColumnSizing(Header.AbsoluteIndex) && IsBandWidthByHeaders()) {
    Hit.Kind = hkHeaderEdge;
    Hit.Band = Header.BandIndex;
    Hit.Column = Header.AbsoluteIndex;
  } else if (IsBandSizable(Header.BandIndex)) {
    Hit.Kind = hkBandEdge;
    Hit.Band = Header.BandIndex;
    Hit.Column = -1;
  }
}

void TCustomqzTreeList::GetHitInfo(TPoint P, TTreeListHitData& Hit) {
  Hit = TTreeListHitData();
  Hit.X = P.X;
  Hit.Y = P.Y;
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const int x = P.X, y = P.Y;
  if (!Inside(vi.ClientRect, x, y)) return;
  Hit.Kind = hkEmpty;

  // 1. The group panel.
  if (Inside(vi.GroupPanel, x, y)) {
    Hit.Kind = hkGroupPanel;
    return;
  }

  // 2. The bottom edge of the band panel.
  if (IsBandPanelSizing() && !vi.BandPanel.IsEmpty()) {
    TRect r = vi.BandPanel;
    if (!vi.BandCorner.IsEmpty()) r.Left = std::min(r.Left, vi.BandCorner.Left);
    r.Bottom += kEdge;
    if (Inside(r, x, y) && y >= r.Bottom - 2 * kEdge) {
      Hit.Kind = hkBandPanelEdge;
      return;
    }
  }

  // 3. The band corner cell.
  if (Inside(vi.BandCorner, x, y)) {
    Hit.Kind = hkBandCorner;
    return;
  }

  // 4. The band panel.
  if (!vi.BandPanel.IsEmpty() && y >= vi.BandPanel.Top && y < vi.BandPanel.Bottom && x >= vi.BandPanel.Left) {
    if (x < vi.BandPanel.Right) {
      Hit.Kind = hkBand;
      for (int i = 0; i < vi.BandCount(); ++i) {
        const TTreeListBandInfo& b = vi.Bands[static_cast<size_t>(i)];
        if (!Inside(b.BandRect, x, y) || !Inside(b.BandClipRect, x, y)) continue;
        Hit.Band = b.Index;
        if (x >= b.BandRect.Right - kEdge && IsBandSizable(b.Index)) {
          Hit.Kind = hkBandEdge;
        } else if (i > 0 && x < vi.Bands[static_cast<size_t>(i - 1)].BandRect.Right + kEdge &&
                   IsBandSizable(vi.Bands[static_cast<size_t>(i - 1)].Index)) {
          Hit.Band = vi.Bands[static_cast<size_t>(i - 1)].Index;
          Hit.Kind = hkBandEdge;
        }
        return;
      }
      // Beside the bands: the edge of the band just left of the point.
      for (const TTreeListBandInfo& b : vi.Bands)
        if (x >= b.BandRect.Right && x < b.BandRect.Right + kEdge && IsBandSizable(b.Index)) {
          Hit.Band = b.Index;
          Hit.Kind = hkBandEdge;
          return;
        }
      return;
    }
    if (x < vi.BandPanel.Right + kEdge && vi.BandCount() > 0 && IsBandSizable(vi.Bands.back().Index)) {
      Hit.Band = vi.Bands.back().Index;
      Hit.Kind = hkBandEdge;
      return;
    }
  }

  // 5. The bottom edge of the header panel.
  if (IsHeaderPanelSizing() && !vi.HeaderPanel.IsEmpty()) {
    TRect r = vi.HeaderPanel;
    if (!vi.HeaderCorner.IsEmpty()) r.Left = std::min(r.Left, vi.HeaderCorner.Left);
    r.Bottom += kEdge;
    if (Inside(r, x, y) && y >= r.Bottom - 2 * kEdge) {
      Hit.Kind = hkHeaderPanelEdge;
      return;
    }
  }

  // 6. The header corner cell.
  if (Inside(vi.HeaderCorner, x, y)) {
    Hit.Kind = hkHeaderCorner;
    return;
  }

  // 7. The header panel.
  if (!vi.HeaderPanel.IsEmpty() && y >= vi.HeaderPanel.Top && y < vi.HeaderPanel.Bottom && x >= vi.HeaderPanel.Left) {
    if (x < vi.HeaderPanel.Right) {
      for (size_t i = 0; i < vi.Headers.size(); ++i) {
        const TTreeListHeaderInfo& h = vi.Headers[i];
        if (!Inside(h.HeaderRect, x, y) || !Inside(h.HeaderClipRect, x, y)) continue;
        Hit.Kind = hkHeader;
        Hit.Band = h.BandIndex;
        Hit.Column = h.AbsoluteIndex;
        const bool last = LastOfItsRow(vi, h);
        if (x >= h.HeaderRect.Right - kEdge) {
          if (!last && CanColumnSizing(h.AbsoluteIndex)) {
            Hit.Kind = hkHeaderEdge;
          } else if (last) {
            HitLastHeaderEdge(h, Hit);
            if (Hit.Kind != hkHeaderEdge && Hit.Kind != hkBandEdge) Hit.Kind = hkHeader;
          }
          return;
        }
        if (x < h.HeaderRect.Left + kEdge) {
          const TTreeListHeaderInfo* previous = nullptr;
          for (const TTreeListHeaderInfo& o : vi.Headers)
            if (o.BandIndex == h.BandIndex && o.RowIndex == h.RowIndex && o.HeaderRect.Right <= h.HeaderRect.Left &&
                (!previous || o.HeaderRect.Right > previous->HeaderRect.Right))
              previous = &o;
          if (previous) {
            if (CanColumnSizing(previous->AbsoluteIndex)) {
              Hit.Kind = hkHeaderEdge;
              Hit.Band = previous->BandIndex;
              Hit.Column = previous->AbsoluteIndex;
            }
          } else if (h.BandIndex > 0) {
            // The first header of a band row: the edge of the band before it.
            const int band = h.BandIndex - 1;
            if (!IsBandWidthByHeaders() && IsBandSizable(band)) {
              Hit.Kind = hkBandEdge;
              Hit.Band = band;
              Hit.Column = -1;
            } else {
              const TTreeListHeaderInfo* last = nullptr;
              for (const TTreeListHeaderInfo& o : vi.Headers)
                if (o.BandIndex == band && LastOfItsRow(vi, o) && (!last || o.RowIndex >= last->RowIndex)) last = &o;
              if (last && CanColumnSizing(last->AbsoluteIndex)) {
                Hit.Kind = hkHeaderEdge;
                Hit.Band = band;
                Hit.Column = last->AbsoluteIndex;
              }
            }
          }
        }
        return;
      }
      return;  // in the panel beside the headers
    }
    if (x < vi.HeaderPanel.Right + kEdge) {
      const TTreeListHeaderInfo* last = nullptr;
      for (const TTreeListHeaderInfo& h : vi.Headers)
        if (LastOfItsRow(vi, h) && y >= h.HeaderRect.Top && y < h.HeaderRect.Bottom &&
            (!last || h.BandIndex >= last->BandIndex))
          last = &h;
      if (last) HitLastHeaderEdge(*last, Hit);
      return;
    }
  }

  // 8. The new-item row.
  if (Inside(vi.NewItemRow, x, y)) {
    Hit.Kind = hkNewItemRow;
    const int rows = std::max(1, Metrics().fHeaderPanelRowCount);
    const int pitch = std::max(1, (vi.NewItemRow.Height() - Metrics().fNewItemRowGap) / rows);
    const int line = (y - vi.NewItemRow.Top) / pitch;
    for (const TTreeListHeaderInfo& h : vi.Headers)
      if (InsideX(h.HeaderRect, x) && InsideX(h.HeaderClipRect, x) && line >= h.RowIndex &&
          line < h.RowIndex + h.RowCount) {
        Hit.Band = h.BandIndex;
        Hit.Column = h.AbsoluteIndex;
        break;
      }
    return;
  }

  // 9. The indicator column, and the bottom edges of the rows beside it.
  {
    TRect r = vi.Indicator;
    if (!fShowIndicator) {
      r.Left = vi.Rows.Left;
      r.Right = vi.Rows.Right;
    }
    const bool rowsExist = vi.RowCount() > 0;
    const bool sizing = IsRowSizing();
    TRect extended = r;
    if (sizing && rowsExist) extended.Bottom += kEdge;
    if (r.Width() > 0 && Inside(extended, x, y)) {
      Hit.Kind = hkIndicator;
      int top = vi.Rows.Top;
      for (int i = 0; i < vi.RowCount(); ++i) {
        const TTreeListRowInfo& row = vi.RowInfos[static_cast<size_t>(i)];
        const int bottom = top + row.RowHeight;
        if (y >= top && y < bottom) {
          Hit.Row = i;
          Hit.Node = row.Node;
          if (sizing && i > 0 && y < top + kEdge) {
            Hit.Kind = hkRowEdge;
            Hit.Row = i - 1;
            Hit.Node = vi.RowInfos[static_cast<size_t>(i - 1)].Node;
          } else if (sizing && y >= bottom - kEdge) {
            Hit.Kind = hkRowEdge;
          }
          break;
        }
        top = bottom;
      }
      if (sizing && rowsExist && Hit.Row < 0 && y >= r.Bottom) {
        Hit.Kind = hkRowEdge;
        Hit.Row = vi.RowCount() - 1;
        Hit.Node = vi.RowInfos.back().Node;
      }
      if (fShowIndicator || Hit.Kind == hkRowEdge) return;
      Hit.Kind = hkEmpty;
      Hit.Row = -1;
      Hit.Node = nullptr;
    }
  }

  // 10. The filter panel.
  if (Inside(vi.FilterPanel, x, y)) {
    Hit.Kind = hkFilterPanel;
    return;
  }

  // 11. The footer.
  if (Inside(vi.Footer, x, y)) {
    Hit.Kind = hkFooter;
    for (const TTreeListHeaderInfo& h : vi.Headers) {
      const int top = vi.Footer.Top + h.RowIndex * Metrics().fFooterRowPitch + (h.RowIndex == 0 ? 0 : 1);
      const int bottom = vi.Footer.Top + (h.RowIndex + h.RowCount) * Metrics().fFooterRowPitch + 3 + 1;
      if (InsideX(h.HeaderRect, x) && InsideX(h.HeaderClipRect, x) && y >= top && y < bottom) {
        Hit.Band = h.BandIndex;
        Hit.Column = h.AbsoluteIndex;
        break;
      }
    }
    return;
  }

  // 12. The rows.
  if (vi.RowCount() == 0 || vi.BandCount() == 0) return;
  int top = vi.Rows.Top;
  for (int i = 0; i < vi.RowCount(); ++i) {
    const TTreeListRowInfo& row = vi.RowInfos[static_cast<size_t>(i)];
    const int bottom = top + row.RowHeight;
    if (y < top || y >= bottom) {
      top = bottom;
      continue;
    }
    TqzTreeListNode* node = row.Node;
    Hit.Row = i;
    Hit.Node = node;
    Hit.Kind = x < vi.DataRight ? hkCell : hkRowEnd;
    const int grid = fShowGrid ? 1 : 0;
    const int footersTop = bottom - row.FooterHeight;
    for (int j = 0; node && j < row.FooterCount; ++j) {
      const TRect f = GetRowFooterRect(node, j, footersTop, grid, vi);
      if (Inside(f, x, y)) {
        Hit.Kind = hkRowFooter;
        Hit.FooterRow = j;
        break;
      }
    }
    if (Hit.Kind != hkRowFooter && node) {  // a group row too: its button opens it
      int imagesLeft = 0, textLeft = 0;
      GetTreeIndents(node, imagesLeft, textLeft);
      const int shift = vi.LeftFixedIndex < 0 ? fLeftCoord : 0;
      const int treeLeft = vi.Rows.Left - shift;
      if (x < treeLeft + std::min(textLeft, vi.TreeWidth)) {
        const int rel = x - treeLeft;
        const int level = node->GetLevel();
        const int root = fShowRoot ? 0 : -Metrics().fLevelIndent;
        const bool button = node->HasChildren();
        const int buttonLeft = level * Metrics().fLevelIndent + root;
        int stateLeft = (level + 1) * Metrics().fLevelIndent + root;
        if (fPaintStyle == psOutlook && node->GetCount() == 0) stateLeft -= Metrics().fLevelIndent;
        const int stateWidth = fStateImages && GetStateIndex(node) != -1 ? Metrics().fStateImageSize.cx : 0;
        const int imageLeft = stateLeft + stateWidth;
        const int firstElement = button ? buttonLeft : stateLeft;
        // Beyond the tree column nothing of the tree counts.
        if (rel >= vi.TreeWidth)
          Hit.Kind = x < vi.DataRight ? hkCell : hkRowEnd;
        else if (rel < firstElement)
          Hit.Kind = hkTreeIndent;
        else if (button && rel >= buttonLeft && rel < buttonLeft + Metrics().fLevelIndent)
          Hit.Kind = hkTreeButton;
        else if (stateWidth > 0 && rel >= stateLeft && rel < imageLeft)
          Hit.Kind = hkStateImage;
        else if (Metrics().fImageSize.cx > 0 && rel >= imageLeft && rel < imageLeft + Metrics().fImageSize.cx)
          Hit.Kind = hkNodeImage;
        else
          Hit.Kind = hkEmpty;
      }
    }
    if (Hit.Kind == hkCell && row.PreviewLineCount > 0) {
      const int previewBottom = bottom - grid - row.FooterHeight;
      const int previewTop = previewBottom - (row.PreviewLineCount * Metrics().fPreviewLineHeight + 2);
      if (y >= previewTop && y < previewBottom) Hit.Kind = hkPreview;
    }
    if (Hit.Kind == hkCell || Hit.Kind == hkRowFooter) {
      for (const TTreeListHeaderInfo& h : vi.Headers) {
        if (!InsideX(h.HeaderRect, x) || !InsideX(h.HeaderClipRect, x)) continue;
        if (Hit.Kind == hkCell && Metrics().fHeaderPanelRowCount > 1) {
          const int cellTop = top + h.RowIndex * Metrics().fCurrentRowHeight;
          if (y < cellTop || y >= cellTop + h.RowCount * Metrics().fCurrentRowHeight) continue;
        }
        Hit.Band = h.BandIndex;
        Hit.Column = h.AbsoluteIndex;
        break;
      }
    }
    return;
  }
}

TTreeListHitKind TCustomqzTreeList::GetHitTestKind(int X, int Y) {
  TTreeListHitData hit;
  GetHitInfo(TPoint(X, Y), hit);
  return hit.Kind;
}

TqzTreeListNode* TCustomqzTreeList::GetNodeAt(int X, int Y) {
  TTreeListHitData hit;
  GetHitInfo(TPoint(X, Y), hit);
  return hit.Node;
}

TRect TCustomqzTreeList::GetRowFooterRect(const TqzTreeListNode* Node, int Index, int Top, int Grid,
                                          const TTreeListViewInfo& VI) {
  const int level = GetRowFooterLevel(Node, Index);
  const int indent = level < 0 ? 0 : (level + 1) * Metrics().fLevelIndent;
  TRect r(VI.Rows.Left + indent, Top + Index * Metrics().fRowFooterSize, VI.Rows.Left + GetBandsWidth() - Grid,
          Top + (Index + 1) * Metrics().fRowFooterSize);
  if (!fShowRoot) r.Left -= Metrics().fLevelIndent;
  if (VI.LeftFixedIndex < 0) {
    r.Left -= fLeftCoord;
    r.Right -= fLeftCoord;
  } else {
    r.Right -= fLeftCoord;
  }
  if (VI.RightFixedIndex >= 0) {
    if (r.Right >= VI.Rows.Right) r.Right = VI.Rows.Right - Grid;
    if (r.Left > VI.RightFixedBand.Left) r.Left = VI.RightFixedBand.Left;
  }
  r.Left = std::max(r.Left, VI.Rows.Left);
  return r;
}

bool TCustomqzTreeList::IsHeaderButtonHit(int X, int Y, int& Part, int Column) {
  Part = 1;
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  for (const TTreeListHeaderInfo& h : vi.Headers) {
    if (h.AbsoluteIndex != Column) continue;
    if (Inside(h.HeaderClipRect, X, Y)) {
      TRect r = h.HeaderRect;
      InflateRect(r, -2, -2);
      if (r.Width() >= 16 && X >= r.Right - 15 && Inside(r, X, Y)) Part = 2;
    }
    break;
  }
  return true;
}
