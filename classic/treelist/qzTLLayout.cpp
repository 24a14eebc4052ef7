// The tree list's layout: the pixel metrics of the layout pass, band and
// header widths, the layout record of the client area (panels, bands,
// headers, rows), row heights, indents and the visible column order.
#include <algorithm>
#include <numeric>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A canvas on the screen's device context for measuring text, released
// when it goes out of scope.
class TScreenCanvas {
 public:
  TScreenCanvas() : fDC(GetDC(nullptr)) { fCanvas.SetHandle(fDC); }
  ~TScreenCanvas() {
    fCanvas.SetHandle(nullptr);
    ReleaseDC(nullptr, fDC);
  }
  TScreenCanvas(const TScreenCanvas&) = delete;
  TScreenCanvas& operator=(const TScreenCanvas&) = delete;
  TCanvas* Canvas() { return &fCanvas; }
  int TextHeight(const TFont* Font) {
    fCanvas.SetFont(Font);
    return fCanvas.TextHeight("Wg");
  }

 private:
  HDC fDC;
  TCanvas fCanvas;
};

bool Touches(int l, int r, int cl, int cr) { return r > cl && l < cr; }

}  // namespace

int CalcTextLineCount(const String& Text, int Width, int LineHeight, int& Height, int Reduce, bool Tight,
                      const TFont* Font, int MaxLines) {
  Height = 0;
  if (Text.empty() || MaxLines == 0) return 0;
  TScreenCanvas sc;
  if (LineHeight == 0) LineHeight = sc.TextHeight(Font);
  sc.Canvas()->SetFont(Font);
  TRect r(0, 0, Width - Reduce, LineHeight);
  InflateRect(r, -2, Tight ? -2 : -1);
  DrawText(sc.Canvas()->Handle(), Text, r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  Height = r.Height();
  int lines = LineHeight > 0 ? Height / LineHeight : 0;
  if (MaxLines != -1 && MaxLines < lines) {
    Height = MaxLines * LineHeight;
    lines = MaxLines;
  }
  Height += 3;
  return lines;
}

// ---------------------------------------------------------------------------
// Layout pass
// ---------------------------------------------------------------------------

void TCustomqzTreeList::LayoutChanged() {
  if (fUpdateLockCount != 0 || fInLayout || IsLoading() || IsDestroying()) return;
  fInLayout = true;
  ++fUpdateLockCount;
  try {
    RunLayoutPass();
  } catch (...) {
    --fUpdateLockCount;
    fInLayout = false;
    throw;
  }
  --fUpdateLockCount;
  fInLayout = false;
  MakeListNodes();
  RefreshDataBinding();
  if (!fRowListsValid) MakeListNodes();
  if (HandleAllocated()) {
    UpdateScrollBars();
    CheckPositions();
    RemoveSurplusScrollBars();
    Invalidate();
  }
}

// Measures what the layout pass keeps in fMetrics.
void TCustomqzTreeList::MeasureLayout() {
  fMetricsDue = false;
  TLayoutMetrics& m = fMetrics;
  TScreenCanvas sc;
  m.fBandRowCount = GetBandRowCount();
  m.fHeaderPanelRowCount = GetHeaderPanelRowCount();
  m.fHeaderLinesPerRow = GetHeaderMinRowCount();
  m.fIsFlatLook = fLookAndFeel != lfStandard;
  m.fIsStandardPaint = fPaintStyle == psStandard;
  const int edge = m.fIsFlatLook ? 0 : 1;

  m.fBandLineHeight = sc.TextHeight(fBandFont.get());
  m.fBandPanelHeight = fShowBands ? m.fBandRowCount * m.fBandLineHeight + 5 + edge : 0;
  m.fHeaderRowPitch = sc.TextHeight(fHeaderFont.get()) * m.fHeaderLinesPerRow + edge + 5;
  m.fHeaderPanelHeight = fShowHeader ? m.fHeaderRowPitch * m.fHeaderPanelRowCount : 0;
  m.fGroupPanelSize = GetGroupPanelHeight();
  m.fIndicatorColumnWidth = fShowIndicator ? GetIndicatorWidth() : 0;
  m.fFontLineHeight = sc.TextHeight(Font());
  m.fFooterRowPitch = m.fFontLineHeight + 7;
  m.fFooterPanelSize = fShowFooter ? m.fFooterRowPitch * m.fHeaderPanelRowCount + edge + 3 : 0;
  m.fRowFooterSize = m.fFooterRowPitch * m.fHeaderPanelRowCount + 2 + (fShowGrid && fShowPreviewGrid ? 1 : 0);
  m.fFilterPanelSize = IsFilterPanelVisible() ? std::max(17, m.fFontLineHeight + 5) : 0;
  m.fMinimumRowSize = m.fFontLineHeight + 3;
  sc.Canvas()->SetFont(Font());
  m.fHorzScrollStep = sc.Canvas()->TextWidth("0");
  m.fImageSize = fImages ? TSize(fImages->Width(), fImages->Height()) : TSize();
  m.fStateImageSize = fStateImages ? TSize(fStateImages->Width(), fStateImages->Height()) : TSize();
  m.fButtonSize = TSize(16, 16);
  m.fLevelIndent = m.fButtonSize.cx;

  m.fMinimumRowSize = std::max(m.fMinimumRowSize, m.fButtonSize.cy);
  const int g = fShowGrid && fShowPreviewGrid ? 1 : 0;
  const int rows = std::max(1, m.fHeaderPanelRowCount);
  auto raiseTo = [&](int h) {
    if ((m.fMinimumRowSize + g) * rows < h) m.fMinimumRowSize = h;
  };
  raiseTo(m.fImageSize.cy);
  raiseTo(m.fStateImageSize.cy);
  raiseTo(GetRowLineHeight(sc.Canvas()));
  m.fMinimumRowSize += g;
  if (HasOptionEx(aoInvertSelect)) m.fMinimumRowSize += 2;

  if (!fRowHeightSet || m.fCurrentRowHeight < m.fMinimumRowSize) m.fCurrentRowHeight = m.fMinimumRowSize;
  if (m.fCurrentRowHeight == m.fMinimumRowSize) fRowHeightSet = false;

  m.fNewItemRowGap = m.fIsFlatLook ? 5 : 6;
  m.fNewItemRowSize = m.fHeaderPanelRowCount == 1 ? m.fCurrentRowHeight + m.fNewItemRowGap : 0;
  if (!fShowNewItemRow || GetVisibleBandCount() == 0) m.fNewItemRowSize = 0;
  m.fPreviewLineHeight = sc.TextHeight(fPreviewFont.get());
}

void TCustomqzTreeList::RunLayoutPass() {
  // Without a window the measuring waits for the first read of the metrics.
  // A row height set by hand is kept or raised against the measured minimum
  // at each change, so it is measured at once.
  if (HandleAllocated() || fRowHeightSet)
    MeasureLayout();
  else
    fMetricsDue = true;
  ClearListNodes();
  DoLayoutChanged();
  // The left edge only ever comes down to the widest scroll; at 0 it stays.
  if (fLeftCoord > 0) {
    const int maxLeft = std::max(0, GetScrollableBandsWidth() - GetScrollAreaWidth());
    if (fLeftCoord > maxLeft) fLeftCoord = maxLeft;
  }
}

// ---------------------------------------------------------------------------
// Widths
// ---------------------------------------------------------------------------

int TCustomqzTreeList::GetRowDefaultWidth(int VisibleBand, int Row) {
  int sum = 0;
  for (int pos = 0; pos < GetHeaderColCount(VisibleBand, Row); ++pos)
    sum += GetHeaderDefaultWidth(GetHeaderAbsoluteIndex(VisibleBand, Row, pos));
  return sum;
}

int TCustomqzTreeList::GetRowMinWidth(int VisibleBand, int Row) {
  int sum = 0;
  for (int pos = 0; pos < GetHeaderColCount(VisibleBand, Row); ++pos)
    sum += GetHeaderMinWidth(GetHeaderAbsoluteIndex(VisibleBand, Row, pos));
  return sum;
}

int TCustomqzTreeList::GetBandMinWidth(int VisibleBand) {
  int result = CanBandSizing(VisibleBand) ? GetVisibleBandMinWidth(VisibleBand) : GetVisibleBandWidth(VisibleBand);
  for (int row = 0; row < GetHeaderRowCount(VisibleBand); ++row)
    result = std::max(result, GetRowMinWidth(VisibleBand, row));
  return result;
}

int TCustomqzTreeList::GetBandNaturalWidth(int VisibleBand) {
  int width = 0;
  if (IsBandHeaderWidth())
    for (int row = 0; row < GetHeaderRowCount(VisibleBand); ++row)
      width = std::max(width, GetRowDefaultWidth(VisibleBand, row));
  if (width == 0) width = GetVisibleBandWidth(VisibleBand);
  return std::max(GetBandMinWidth(VisibleBand), width);
}

int TCustomqzTreeList::GetBandDisplayWidth(int VisibleBand) {
  const int count = GetVisibleBandCount();
  if (VisibleBand < 0 || VisibleBand >= count) return 0;
  if (!IsAutoWidth()) return GetBandNaturalWidth(VisibleBand);
  const int indent = GetGroupIndent();
  std::vector<int> natural(static_cast<size_t>(count)), minimum(static_cast<size_t>(count));
  std::vector<bool> sizable(static_cast<size_t>(count));
  int D = 0, M = 0;
  bool anySizable = false;
  for (int v = 0; v < count; ++v) {
    const size_t i = static_cast<size_t>(v);
    natural[i] = GetBandNaturalWidth(v);
    minimum[i] = GetBandMinWidth(v);
    sizable[i] = CanBandSizing(v);
    anySizable = anySizable || sizable[i];
    D += natural[i];
    M += minimum[i];
  }
  int total = GetRowsClientRect().Width();
  if (indent + M > total || !anySizable) total = indent + M;
  const int N = total - indent;
  auto share = [&](size_t i) { return D > 0 ? MulDiv(N, natural[i], D) : 0; };
  int D2 = 0;
  for (size_t i = 0; i < natural.size(); ++i)
    if (sizable[i] && minimum[i] < share(i)) D2 += natural[i];
  auto widthOf = [&](size_t i) {
    if (!sizable[i]) return natural[i];
    if (D2 == D) return share(i);
    if (minimum[i] < share(i)) return minimum[i] + (D2 > 0 ? MulDiv(N - M, natural[i], D2) : 0);
    return minimum[i];
  };
  if (VisibleBand < count - 1) return widthOf(static_cast<size_t>(VisibleBand));
  int others = 0;
  for (int v = 0; v < count - 1; ++v) others += widthOf(static_cast<size_t>(v));
  return N - others;
}

int TCustomqzTreeList::GetBandsWidth() {
  const int count = GetVisibleBandCount();
  if (count == 0) return 0;
  int total = GetGroupIndent();
  for (int v = 0; v < count; ++v) total += GetBandDisplayWidth(v);
  return total;
}

std::vector<int> TCustomqzTreeList::RowHeaderWidths(int VisibleBand, int Row) {
  const int n = GetHeaderColCount(VisibleBand, Row);
  std::vector<int> widths(static_cast<size_t>(n));
  if (n == 0) return widths;
  const int bandWidth = GetBandDisplayWidth(VisibleBand);
  std::vector<int> def(widths.size()), mins(widths.size());
  std::vector<bool> sizable(widths.size());
  int B = bandWidth, D = 0, M = 0;
  for (int pos = 0; pos < n; ++pos) {
    const size_t i = static_cast<size_t>(pos);
    const int column = GetHeaderAbsoluteIndex(VisibleBand, Row, pos);
    def[i] = GetHeaderDefaultWidth(column);
    mins[i] = GetHeaderMinWidth(column);
    sizable[i] = CanHeaderSizing(column);
    D += def[i];
    M += mins[i];
  }
  int taken = 0;
  for (int pos = 0; pos < n; ++pos) {
    const size_t i = static_cast<size_t>(pos);
    int w;
    if (pos == n - 1) {
      w = bandWidth - taken;
    } else if (!sizable[i]) {
      w = def[i];
      B -= def[i];
      D -= def[i];
      M -= mins[i];
    } else {
      auto share = [&](size_t k) { return D > 0 ? MulDiv(B, def[k], D) : 0; };
      bool below = false;
      int D2 = 0;
      for (size_t k = 0; k < widths.size(); ++k) {
        if (!sizable[k]) continue;
        if (share(k) < mins[k]) below = true;
        else D2 += def[k];
      }
      const int s = share(i);
      if (D2 == D) w = s;
      else if (mins[i] >= s) w = mins[i];
      else if (below) w = mins[i] + (D2 > 0 ? MulDiv(B - M, def[i], D2) : 0);
      else w = s;
    }
    widths[i] = w;
    taken += w;
  }
  if (VisibleBand == 0) widths[0] += GetGroupIndent();
  return widths;
}

int TCustomqzTreeList::ComputeHeaderWidth(int Column) {
  const int band = GetVisibleBandIndex(GetHeaderBandIndex(Column));
  if (band < 0) return 0;
  const int row = GetHeaderRowIndex(Column);
  const int n = GetHeaderColCount(band, row);
  for (int pos = 0; pos < n; ++pos)
    if (GetHeaderAbsoluteIndex(band, row, pos) == Column) return RowHeaderWidths(band, row)[static_cast<size_t>(pos)];
  return 0;
}

int TCustomqzTreeList::GetHeaderWidth(int Column) { return ComputeHeaderWidth(Column); }

int TCustomqzTreeList::GetHeaderRowSpan(int VisibleBand, int Row, int Pos) {
  if (Row < GetHeaderRowCount(VisibleBand) - 1) return 1;
  const int left = std::max(1, Metrics().fHeaderPanelRowCount - Row);
  const int lines = GetHeaderMaxLineCount(GetHeaderAbsoluteIndex(VisibleBand, Row, Pos));
  return lines <= 0 ? left : std::min(lines, left);
}

// ---------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------

TRect TCustomqzTreeList::GetRowsClientRect() {
  TRect r = ClientRect();
  r.Left += Metrics().fIndicatorColumnWidth;
  r.Bottom -= Metrics().fFilterPanelSize;
  return r;
}

TRect TCustomqzTreeList::GetScrollAreaRect() {
  TRect r = GetRowsClientRect();
  r.Top += Metrics().fGroupPanelSize;
  if (!IsAutoWidth()) {
    if (GetLeftFixedBandIndex() >= 0) r.Left += GetBandDisplayWidth(GetLeftFixedBandIndex()) + GetGroupIndent();
    if (GetRightFixedBandIndex() >= 0) r.Right -= GetBandDisplayWidth(GetRightFixedBandIndex());
  }
  if (r.Right < r.Left) r.Right = r.Left;
  return r;
}

int TCustomqzTreeList::GetScrollAreaWidth() { return GetScrollAreaRect().Width(); }

int TCustomqzTreeList::GetScrollableBandsWidth() {
  int width = 0;
  const int lf = GetLeftFixedBandIndex(), rf = GetRightFixedBandIndex();
  for (int v = 0; v < GetVisibleBandCount(); ++v)
    if (v != lf && v != rf) width += GetBandDisplayWidth(v) + (v == 0 ? GetGroupIndent() : 0);
  return width;
}

int TCustomqzTreeList::GetBandLeftOffset(int VisibleBand) {
  int x = 0;
  const int lf = GetLeftFixedBandIndex(), rf = GetRightFixedBandIndex();
  for (int v = 0; v < VisibleBand; ++v)
    if (v != lf && v != rf) x += GetBandDisplayWidth(v) + (v == 0 ? GetGroupIndent() : 0);
  return x;
}

void TCustomqzTreeList::CalcRectInfo(TTreeListViewInfo& VI) {
  VI.ClientRect = ClientRect();
  const TRect& c = VI.ClientRect;
  const int I = Metrics().fIndicatorColumnWidth;
  VI.GroupPanel = Metrics().fGroupPanelSize > 0 ? TRect(c.Left, c.Top, c.Right, c.Top + Metrics().fGroupPanelSize) : TRect();
  const int bandTop = c.Top + Metrics().fGroupPanelSize;
  VI.BandPanel = TRect(c.Left + I, bandTop, c.Right, bandTop + Metrics().fBandPanelHeight);
  VI.BandCorner = I > 0 ? TRect(c.Left, bandTop, c.Left + I, VI.BandPanel.Bottom) : TRect();
  VI.HeaderPanel = TRect(c.Left + I, VI.BandPanel.Bottom, c.Right, VI.BandPanel.Bottom + Metrics().fHeaderPanelHeight);
  VI.HeaderCorner = I > 0 ? TRect(c.Left, VI.HeaderPanel.Top, c.Left + I, VI.HeaderPanel.Bottom) : TRect();
  const int y = VI.HeaderPanel.Bottom;
  VI.NewItemRow = Metrics().fNewItemRowSize > 0 ? TRect(c.Left, y, c.Right, y + Metrics().fNewItemRowSize) : TRect();
  VI.Rows = TRect(c.Left + I, y + Metrics().fNewItemRowSize, c.Right, c.Bottom - Metrics().fFooterPanelSize - Metrics().fFilterPanelSize);
  if (VI.Rows.Bottom < VI.Rows.Top) VI.Rows.Bottom = VI.Rows.Top;
  VI.Indicator = TRect(c.Left, VI.Rows.Top, VI.Rows.Left, VI.Rows.Bottom);
  VI.Footer = TRect(c.Left, VI.Rows.Bottom, c.Right, VI.Rows.Bottom + Metrics().fFooterPanelSize);
  VI.FilterPanel = TRect(c.Left, VI.Footer.Bottom, c.Right, VI.Footer.Bottom + Metrics().fFilterPanelSize);
  VI.GridLineWidth = fShowGrid ? GetRowSeparatorLineWidth() : 0;
}

void TCustomqzTreeList::LayoutHeaderRow(TTreeListViewInfo& VI, const TTreeListBandInfo& Band, int Row) {
  const int v = Band.Index;
  const int n = GetHeaderColCount(v, Row);
  if (n == 0) return;
  const int indent = v == 0 ? GetGroupIndent() : 0;
  const int bandWidth = Band.BandRect.Width();
  std::vector<int> def(static_cast<size_t>(n)), mins(def.size()), width(def.size());
  std::vector<bool> sizable(def.size()), fixed(def.size());
  int space = bandWidth - indent;
  for (int pos = 0; pos < n; ++pos) {
    const size_t i = static_cast<size_t>(pos);
    const int column = GetHeaderAbsoluteIndex(v, Row, pos);
    def[i] = GetHeaderDefaultWidth(column);
    mins[i] = GetHeaderMinWidth(column);
    sizable[i] = CanHeaderSizing(column);
    if (!sizable[i]) {
      width[i] = def[i];
      space -= def[i];
    }
  }
  // Sizable headers share the space by their default widths; one that would
  // fall below its minimum is fixed there and the sharing starts over.
  for (bool again = true; again;) {
    again = false;
    int total = 0;
    for (size_t i = 0; i < def.size(); ++i)
      if (sizable[i] && !fixed[i]) total += def[i];
    for (size_t i = 0; i < def.size(); ++i) {
      if (!sizable[i] || fixed[i]) continue;
      width[i] = total < 1 ? 0 : static_cast<int>(static_cast<Int64>(space) * def[i] / total);
      if (width[i] < mins[i]) {
        width[i] = mins[i];
        fixed[i] = true;
        space -= mins[i];
        again = true;
        break;
      }
    }
  }
  const int lastRow = GetHeaderRowCount(v) - 1;
  int x = Band.BandRect.Left;
  for (int pos = 0; pos < n; ++pos) {
    const size_t i = static_cast<size_t>(pos);
    int w = width[i];
    if (pos == 0 && v == 0 && n > 1) w += indent;
    if (pos == n - 1) w = Band.BandRect.Right - x;
    TTreeListHeaderInfo h;
    h.AbsoluteIndex = GetHeaderAbsoluteIndex(v, Row, pos);
    h.BandIndex = v;
    h.RowIndex = Row;
    h.ColIndex = pos;
    h.RowCount = GetHeaderRowSpan(v, Row, pos);
    const int top = Band.BandRect.Bottom + Metrics().fHeaderRowPitch * Row;
    h.HeaderRect = TRect(x, top, x + w, top + Metrics().fHeaderRowPitch * h.RowCount);
    h.HeaderClipRect = TRect(std::max(x, Band.BandClipRect.Left), h.HeaderRect.Top,
                             std::min(x + w, Band.BandClipRect.Right), h.HeaderRect.Bottom);
    if (Row == lastRow && h.HeaderRect.Bottom < VI.HeaderPanel.Bottom)
      h.FillerRect = TRect(h.HeaderRect.Left, h.HeaderRect.Bottom, h.HeaderRect.Right, VI.HeaderPanel.Bottom);
    h.First = pos == 0;
    h.Last = pos == n - 1;
    h.FirstOfAll = Row == 0 && v == 0 && pos == 0;
    const int lastScrollable = VI.RightFixedIndex >= 0 ? VI.RightFixedIndex - 1 : GetVisibleBandCount() - 1;
    h.LastOfBandRow = h.Last && v == lastScrollable;
    h.MultiLine = IsMultiLineColumn(h.AbsoluteIndex);
    x += w;
    if (Touches(h.HeaderRect.Left, h.HeaderRect.Right, Band.BandClipRect.Left, Band.BandClipRect.Right))
      VI.Headers.push_back(h);
  }
}

void TCustomqzTreeList::CalcViewInfo(TTreeListViewInfo& VI) {
  FreeViewInfo(VI);
  CalcRectInfo(VI);
  const int count = GetVisibleBandCount();
  const int indent = GetGroupIndent();
  int SL = VI.BandPanel.Left, SR = VI.BandPanel.Right;
  const int lf = GetLeftFixedBandIndex(), rf = GetRightFixedBandIndex();
  VI.LeftFixedIndex = lf;
  VI.RightFixedIndex = rf;
  const int fixedBottom = VI.Rows.Bottom - (VI.NewItemRow.IsEmpty() ? 0 : Metrics().fNewItemRowGap);
  TTreeListBandInfo leftEntry, rightEntry;
  if (lf >= 0) {
    const int w = GetBandDisplayWidth(lf) + indent;
    VI.LeftFixedBand = TRect(VI.BandPanel.Left, VI.BandPanel.Top, VI.BandPanel.Left + w, fixedBottom);
    leftEntry.Index = lf;
    leftEntry.BandRect =
        TRect(VI.BandPanel.Left, VI.BandPanel.Top, VI.LeftFixedBand.Right - fFixedBandLineWidth, VI.BandPanel.Bottom);
    leftEntry.BandClipRect = leftEntry.BandRect;
    SL += w;
  }
  const int bandsWidth = GetBandsWidth();
  if (count > 0 && bandsWidth < VI.BandPanel.Width()) {
    const int end = VI.BandPanel.Left + bandsWidth;
    VI.BandPanel.Right = VI.HeaderPanel.Right = end;
    VI.EmptyRight = TRect(end, VI.BandPanel.Top, VI.ClientRect.Right, VI.Rows.Bottom);
    if (!VI.NewItemRow.IsEmpty()) VI.NewItemRow.Right = end;
    SR = end;
  }
  if (rf >= 0) {
    const int w = GetBandDisplayWidth(rf);
    VI.RightFixedBand = TRect(VI.BandPanel.Right - w, VI.BandPanel.Top, VI.BandPanel.Right, fixedBottom);
    const int minLeft = std::max(VI.LeftFixedBand.Right, VI.Rows.Left);
    if (VI.RightFixedBand.Left < minLeft) {
      VI.RightFixedBand.Left = minLeft;
      VI.RightFixedBand.Right = minLeft + w;
    }
    SR = VI.RightFixedBand.Left;
    rightEntry.Index = rf;
    rightEntry.BandRect = TRect(VI.RightFixedBand.Left + fFixedBandLineWidth, VI.BandPanel.Top,
                                VI.RightFixedBand.Right, VI.BandPanel.Bottom);
    rightEntry.BandClipRect = rightEntry.BandRect;
    rightEntry.BandClipRect.Right = std::min(rightEntry.BandClipRect.Right, VI.BandPanel.Right);
  }
  if (lf >= 0) VI.Bands.push_back(leftEntry);
  int x = -fLeftCoord;
  for (int v = 0; v < count; ++v) {
    if (v == lf || v == rf) continue;
    if (x > SR) break;
    const int w = GetBandDisplayWidth(v) + (v == 0 ? indent : 0);
    if (Touches(x, x + w, 0, SR - SL) || (w == 0 && x >= 0 && x <= SR - SL)) {
      TTreeListBandInfo b;
      b.Index = v;
      b.BandRect = TRect(SL + x, VI.BandPanel.Top, SL + x + w, VI.BandPanel.Bottom);
      b.BandClipRect = TRect(std::max(SL, b.BandRect.Left), b.BandRect.Top, std::min(SR, b.BandRect.Right),
                             b.BandRect.Bottom);
      VI.Bands.push_back(b);
      if (rf >= 0) VI.LastScrollableIndex = v;
    }
    x += w;
  }
  if (rf >= 0) VI.Bands.push_back(rightEntry);

  for (const TTreeListBandInfo& band : VI.Bands) {
    const int rows = GetHeaderRowCount(band.Index);
    if (rows == 0) {
      TTreeListEmptyBandInfo e;
      e.Index = band.Index;
      e.EmptyRect = TRect(std::max(band.BandRect.Left, band.BandClipRect.Left), VI.HeaderPanel.Top,
                          std::min(band.BandRect.Right, band.BandClipRect.Right), VI.HeaderPanel.Bottom);
      e.Clipped = band.BandClipRect.Right < band.BandRect.Right;
      VI.EmptyBands.push_back(e);
      continue;
    }
    for (int row = 0; row < rows; ++row) LayoutHeaderRow(VI, band, row);
  }

  int y = VI.Rows.Top;
  int lastBottom = y;
  WalkRowsFrom(fTopVisibleNode, [&](TqzTreeListNode* node) {
    if (y >= VI.Rows.Bottom) return false;
    TTreeListRowInfo r;
    r.Node = node;
    r.GroupRow = IsGroupNode(node);
    r.Selected = node->GetSelected();
    r.RowHeight = GetNodeRowHeight(node, Metrics().fCurrentRowHeight, false);
    r.FooterCount = GetRowFooterCount(node);
    r.FooterHeight = r.FooterCount * Metrics().fRowFooterSize;
    r.IndicatorKind = GetIndicatorKind(node, r.Selected);
    r.PreviewLineCount = IsShowPreview() ? GetPreviewLineCount(node) : 0;
    r.LineCount = IsRowAutoHeightMode() ? node->fCachedLineCount : -1;
    VI.RowInfos.push_back(r);
    y += r.RowHeight;
    lastBottom = y;
    return true;
  });

  VI.DataRight = bandsWidth + VI.Rows.Left - 1;
  if (lf < 0) VI.DataRight -= fLeftCoord;
  if (rf >= 0) VI.DataRight = std::min(VI.DataRight, VI.Rows.Right - 1);
  if (lastBottom < VI.Rows.Bottom) {
    VI.LastRowBottom = VI.RowInfos.empty() ? -1 : lastBottom - 1;
    VI.EmptyBottom = TRect(VI.ClientRect.Left, lastBottom, VI.DataRight + 1, VI.Rows.Bottom);
    VI.Indicator.Bottom = lastBottom;
  }
  VI.TreeWidth = count > 0 ? GetBandDisplayWidth(0) + indent : 0;
  if (lf >= 0) VI.TreeWidth = std::min(VI.TreeWidth, VI.LeftFixedBand.Width() - fFixedBandLineWidth);
  if (rf >= 0) {
    int limit = VI.RightFixedBand.Left - VI.Rows.Left + (lf < 0 ? fLeftCoord : 0);
    VI.TreeWidth = std::min(VI.TreeWidth, limit);
  }
  for (TRect* r : {&VI.GroupPanel, &VI.BandPanel, &VI.BandCorner, &VI.HeaderPanel, &VI.HeaderCorner, &VI.Footer,
                   &VI.FilterPanel, &VI.NewItemRow})
    if (r->Height() <= 0) *r = TRect();
}

void TCustomqzTreeList::FreeViewInfo(TTreeListViewInfo& VI) {
  VI.RowInfos.clear();
  VI.EmptyBands.clear();
  VI.Headers.clear();
  VI.Bands.clear();
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

bool TCustomqzTreeList::IsRowAutoHeightMode() {
  return !IsShowPreview() && Metrics().fHeaderPanelRowCount == 1 && IsRowAutoHeight();
}

int TCustomqzTreeList::GetNodeRowHeight(TqzTreeListNode* Node, int LineHeight, bool Force) {
  if (CanCacheRowHeight() && !Force && Node->fCachedRowHeight > 0) return Node->fCachedRowHeight;
  const int p = IsShowPreview() ? GetPreviewLineCount(Node) : 0;
  const int s = fShowGrid ? GetRowSeparatorLineWidth() : 0;
  int lines = 0;
  if (IsRowAutoHeightMode()) {
    int height = LineHeight;
    lines = GetRowLineCount(Node, height);
    if (lines > 1 && height == LineHeight) height += (lines - 1) * Metrics().fFontLineHeight;
    LineHeight = std::max(LineHeight, height);
  }
  const bool group = IsGroupNode(Node);
  int result;
  if (group)
    result = LineHeight + s;
  else
    result = s + Metrics().fHeaderPanelRowCount * LineHeight + p * Metrics().fPreviewLineHeight +
             (p > 0 && fShowGrid && fShowPreviewGrid ? 1 : 0);
  if (!fShowGrid && Node->GetCount() > 0 && fPaintStyle == psOutlook) ++result;
  if (p > 0 && !group) result += 2;
  if (fShowGrid && fShowPreviewGrid) --result;
  result += GetRowFooterCount(Node) * Metrics().fRowFooterSize;
  if (!Force) {
    Node->fCachedRowHeight = result;
    Node->fCachedLineCount = lines;
  }
  return result;
}

int TCustomqzTreeList::GetRowFooterCount(const TqzTreeListNode* Node) {
  if (!IsShowRowFooter() || !Node || Node->GetCount() > 0 || !Node->IsLast()) return 0;
  int count = 0;
  for (const TqzTreeListNode* n = Node; n && n->IsLast(); n = n->Parent()) {
    const TqzTreeListNode* parent = n->Parent();
    if (!parent) break;
    if (IsLevelFooter(parent->GetLevel())) ++count;
  }
  return count;
}

int TCustomqzTreeList::GetRowFooterLevel(const TqzTreeListNode* Node, int N) {
  if (!IsShowRowFooter() || !Node || Node->GetCount() > 0 || !Node->IsLast()) return -1;
  int k = 0;
  for (const TqzTreeListNode* n = Node; n && n->IsLast(); n = n->Parent()) {
    const TqzTreeListNode* parent = n->Parent();
    if (!parent) break;
    if (IsLevelFooter(parent->GetLevel()) && k++ == N) return parent->GetLevel();
  }
  return -1;
}

int TCustomqzTreeList::CountRowFootersBelow(const TqzTreeListNode* Node, int Level) {
  int count = 0;
  for (int n = 0; n < GetRowFooterCount(Node); ++n)
    if (GetRowFooterLevel(Node, n) > Level) ++count;
  return count;
}

void TCustomqzTreeList::GetTreeIndents(const TqzTreeListNode* Node, int& ImagesLeft, int& TextLeft) {
  const int v = Node->GetLevel();
  if (Node->GetCount() > 0 || fPaintStyle == psStandard)
    ImagesLeft = Metrics().fLevelIndent * (v + 1);
  else
    ImagesLeft = Metrics().fLevelIndent * v;
  if (!fShowRoot) ImagesLeft -= Metrics().fLevelIndent;
  TextLeft = ImagesLeft;
  if (fStateImages && GetStateIndex(Node) != -1) TextLeft += Metrics().fStateImageSize.cx;
  TextLeft += Metrics().fImageSize.cx;
}

int TCustomqzTreeList::GetTreeTextWidth(const TqzTreeListNode* Node) {
  int imagesLeft = 0, textLeft = 0;
  GetTreeIndents(Node, imagesLeft, textLeft);
  return GetBandsWidth() - (fShowGrid ? 1 : 0) - textLeft;
}

// Only the rows from the top one down are walked: a repaint of one row costs
// what the screen holds, not a whole layout.
TRect TCustomqzTreeList::GetNodeRect(const TqzTreeListNode* Node) {
  if (!Node) return TRect();
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  int y = vi.Rows.Top;
  TRect result;
  WalkRowsFrom(fTopVisibleNode, [&](TqzTreeListNode* n) {
    if (y >= vi.Rows.Bottom) return false;
    const int height = GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
    if (n == Node) {
      result = TRect(vi.ClientRect.Left, y, vi.ClientRect.Right, y + height);
      return false;
    }
    y += height;
    return true;
  });
  return result;
}

TRect TCustomqzTreeList::GetNodeRectToBottom(const TqzTreeListNode* Node) {
  TRect r = GetNodeRect(Node);
  if (!r.IsEmpty()) {
    TTreeListViewInfo vi;
    CalcRectInfo(vi);
    r.Bottom = vi.Rows.Bottom;
  }
  return r;
}

TRect TCustomqzTreeList::GetCellRect(const TqzTreeListNode* Node, int Pos) {
  TRect result(-1, -1, -1, -1);
  const int column = GetAbsoluteColumnIndex(Pos);
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const TTreeListHeaderInfo* header = nullptr;
  for (const TTreeListHeaderInfo& h : vi.Headers)
    if (h.AbsoluteIndex == column) header = &h;
  if (!header) return result;
  int y = vi.Rows.Top;
  const TTreeListRowInfo* row = nullptr;
  for (const TTreeListRowInfo& r : vi.RowInfos) {
    if (r.Node == Node) {
      row = &r;
      break;
    }
    y += r.RowHeight;
  }
  if (!row) return result;
  int imagesLeft = 0, textLeft = 0;
  GetTreeIndents(Node, imagesLeft, textLeft);
  result.Left = header->HeaderRect.Left;
  if (header->BandIndex == 0 && result.Left < vi.Rows.Left + vi.TreeWidth &&
      result.Left < vi.Rows.Left + imagesLeft)
    result.Left += imagesLeft;
  result.Top = y + Metrics().fCurrentRowHeight * header->RowIndex +
               (fPaintStyle == psOutlook && !fShowGrid && Node->GetCount() > 0 ? 1 : 0);
  result.Bottom = result.Top + header->RowCount * Metrics().fCurrentRowHeight - (fShowGrid && fShowPreviewGrid ? 1 : 0);
  result.Right = header->HeaderRect.Right;
  if (IsRowAutoHeightMode()) result.Bottom = y + row->RowHeight - vi.GridLineWidth - row->FooterHeight;
  return result;
}

TRect TCustomqzTreeList::GetEditorRect(const TqzTreeListNode* Node, int Pos) {
  const bool newItemRow = fNewItemRowFocused && IsNewItemRowVisible();
  TRect result = newItemRow ? TRect(0, 0, 0, 0) : GetCellRect(Node, Pos);
  if (result.Left == -1 && result.Right == -1) return result;
  const int column = GetAbsoluteColumnIndex(Pos);
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const TTreeListHeaderInfo* header = nullptr;
  for (const TTreeListHeaderInfo& h : vi.Headers)
    if (h.AbsoluteIndex == column) header = &h;
  if (!header) return newItemRow ? TRect(-1, -1, -1, -1) : result;
  if (newItemRow) {
    // The editor of the new-item row sits in that row, under the header.
    result = TRect(header->HeaderRect.Left, vi.NewItemRow.Top, header->HeaderRect.Right,
                   vi.NewItemRow.Top + Metrics().fCurrentRowHeight - (fShowGrid && fShowPreviewGrid ? 1 : 0));
  }
  const int lastBand = GetVisibleBandCount() - 1;
  const int leftFixed = GetLeftFixedBandIndex();
  const int rightFixed = GetRightFixedBandIndex();
  const bool firstOfTree = header->BandIndex == 0 && header->First;
  const bool lastOfAll = header->Last && header->BandIndex == lastBand;
  const bool invert = HasOptionEx(aoInvertSelect);
  if (fShowGrid && fShowPreviewGrid) {
    // The grid line right of the cell belongs to the cell, except where a
    // fixed band's separator takes its place.
    const bool besideFixedLine =
        header->Last && ((leftFixed >= 0 && header->BandIndex == leftFixed) ||
                         (rightFixed > 0 && header->BandIndex == rightFixed - 1));
    if (!besideFixedLine) --result.Right;
  } else if (lastOfAll && (!invert || fShowGrid)) {
    --result.Right;
  }
  if (firstOfTree) {
    int imagesLeft = 0, textLeft = 0;
    GetTreeIndents(Node, imagesLeft, textLeft);
    result.Left = std::max(result.Left, vi.Rows.Left + textLeft);
    if (newItemRow) result.Left -= textLeft;
  }
  if (invert) {
    ++result.Top;
    --result.Bottom;
    if (firstOfTree) ++result.Left;
    if (lastOfAll) --result.Right;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Visible column order and scrolling into view
// ---------------------------------------------------------------------------

int TCustomqzTreeList::GetVisibleHeaderCount() {
  int count = 0;
  for (int row = 0; row < Metrics().fHeaderPanelRowCount; ++row)
    for (int v = 0; v < GetVisibleBandCount(); ++v) count += GetHeaderColCount(v, row);
  return count;
}

int TCustomqzTreeList::GetAbsoluteColumnIndex(int Pos) {
  if (Pos < 0) return -1;
  for (int row = 0; row < Metrics().fHeaderPanelRowCount; ++row)
    for (int v = 0; v < GetVisibleBandCount(); ++v) {
      const int n = GetHeaderColCount(v, row);
      if (Pos < n) return GetHeaderAbsoluteIndex(v, row, Pos);
      Pos -= n;
    }
  return -1;
}

int TCustomqzTreeList::GetVisibleColumnIndex(int Column) {
  int pos = 0;
  for (int row = 0; row < Metrics().fHeaderPanelRowCount; ++row)
    for (int v = 0; v < GetVisibleBandCount(); ++v)
      for (int i = 0; i < GetHeaderColCount(v, row); ++i, ++pos)
        if (GetHeaderAbsoluteIndex(v, row, i) == Column) return pos;
  return 0;
}

int TCustomqzTreeList::GetFocusedAbsoluteColumn() {
  if (fFocusedColumnCache < 0) fFocusedColumnCache = GetAbsoluteColumnIndex(fFocusedHeaderPos);
  return fFocusedColumnCache;
}

namespace {

int ScrollIntoView(int LeftCoord, int Left, int Right, int AreaWidth) {
  if (Left < LeftCoord) return Left;
  if (Right > LeftCoord + AreaWidth) return std::min(Left, Right - AreaWidth);
  return LeftCoord;
}

}  // namespace

void TCustomqzTreeList::MakeBandVisible(int VisibleBand) {
  if (GetVisibleBandCount() < 2 || VisibleBand < 0 || VisibleBand >= GetVisibleBandCount()) return;
  if (VisibleBand == GetLeftFixedBandIndex() || VisibleBand == GetRightFixedBandIndex()) return;
  const int left = GetBandLeftOffset(VisibleBand);
  const int right = left + GetBandDisplayWidth(VisibleBand) + (VisibleBand == 0 ? GetGroupIndent() : 0);
  SetLeftCoord(ScrollIntoView(fLeftCoord, left, right, GetScrollAreaWidth()));
}

void TCustomqzTreeList::MakeColumnVisible(int Column) {
  const int band = GetVisibleBandIndex(GetHeaderBandIndex(Column));
  if (band < 0 || band == GetLeftFixedBandIndex() || band == GetRightFixedBandIndex()) return;
  const int row = GetHeaderRowIndex(Column);
  const std::vector<int> widths = RowHeaderWidths(band, row);
  int left = GetBandLeftOffset(band);
  for (int pos = 0; pos < static_cast<int>(widths.size()); ++pos) {
    if (GetHeaderAbsoluteIndex(band, row, pos) == Column) {
      SetLeftCoord(ScrollIntoView(fLeftCoord, left, left + widths[static_cast<size_t>(pos)], GetScrollAreaWidth()));
      return;
    }
    left += widths[static_cast<size_t>(pos)];
  }
}
