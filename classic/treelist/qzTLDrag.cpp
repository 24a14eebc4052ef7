// Sizing and dragging in the tree list: the sizing line with its limits and
// what a released line changes (band and header widths shared among their
// neighbours, band and header row counts, the row height), the dragged band
// or header with its drop place, drop arrows and drag image, the scrolling
// while dragging, and the node drag with its automatic expanding.
#include <algorithm>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"

namespace {

constexpr int kEdgeZone = 12;
constexpr int kDragScrollStep = 32;
constexpr UINT kDragScrollInterval = 100;
constexpr int kDeleteCursor = -1124;
constexpr TCursor kDragCopyCursor = -1138;
constexpr TCursor kMultiDragCopyCursor = -1139;
const TPoint kNoArrows(-100, -100);

bool IsSizingState(TTreeListState S) {
  return S == stHeaderSizing || S == stBandSizing || S == stBandPanelSizing || S == stHeaderPanelSizing ||
         S == stRowSizing;
}

bool IsRowHit(TTreeListHitKind K) {
  return (K >= hkTreeButton && K <= hkRowEnd) || K == hkRowFooter || K == hkPreview;
}

const TTreeListHeaderInfo* FindHeader(const TTreeListViewInfo& VI, int Column) {
  for (const TTreeListHeaderInfo& h : VI.Headers)
    if (h.AbsoluteIndex == Column) return &h;
  return nullptr;
}

const TTreeListBandInfo* FindBand(const TTreeListViewInfo& VI, int VisibleBand) {
  for (const TTreeListBandInfo& b : VI.Bands)
    if (b.Index == VisibleBand) return &b;
  return nullptr;
}

// A solid black picture of the given size.
void FillBlack(TBitmap& Bitmap, int Width, int Height) {
  Bitmap.SetPixelFormat(pf32bit);
  Bitmap.SetSize(std::max(1, Width), std::max(1, Height));
  Bitmap.Canvas()->Brush()->SetColor(clBlack);
  Bitmap.Canvas()->FillRect(TRect(0, 0, Bitmap.Width(), Bitmap.Height()));
}

}  // namespace

// ---------------------------------------------------------------------------
// The sizing line
// ---------------------------------------------------------------------------

void TCustomqzTreeList::DrawSizingLine() {
  if (fSizingLineShown) {
    fSizingLineShown = false;
    if (fSizingLine) fSizingLine->Hide();
    return;
  }
  if (!HandleAllocated() || !IsSizingState(fState)) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  TRect line;
  switch (fState) {
    case stHeaderSizing: {
      const int top = vi.HeaderPanel.IsEmpty() ? vi.Rows.Top : vi.HeaderPanel.Top;
      line = TRect(fSizingLinePos, top, fSizingLinePos + 1, vi.Rows.Bottom);
      break;
    }
    case stBandSizing: {
      const int top = !vi.BandPanel.IsEmpty() ? vi.BandPanel.Top
                                              : (vi.HeaderPanel.IsEmpty() ? vi.Rows.Top : vi.HeaderPanel.Top);
      line = TRect(fSizingLinePos, top, fSizingLinePos + 2, vi.Rows.Bottom);
      break;
    }
    case stBandPanelSizing:
    case stHeaderPanelSizing: line = TRect(vi.Rows.Left, fSizingLinePos, vi.Rows.Right, fSizingLinePos + 2); break;
    default: {
      const int left = fShowIndicator ? vi.Indicator.Left : vi.Rows.Left;
      line = TRect(left, fSizingLinePos, vi.Rows.Right, fSizingLinePos + 1);
      break;
    }
  }
  if (!fSizingLine) fSizingLine = std::make_unique<TOverlayWindow>("KorvadaSizingLine");
  TBitmap picture;
  FillBlack(picture, line.Width(), line.Height());
  fSizingLine->SetBitmap(&picture);
  fSizingLine->SetPosition(ClientToScreen(TPoint(line.Left, line.Top)));
  fSizingLine->Show();
  fSizingLineShown = true;
}

void TCustomqzTreeList::MoveSizingLine(int Pos, int Min, int Max) {
  Pos = std::max(Min, std::min(Pos, Max));
  if (Pos == fSizingLinePos && fSizingLineShown) return;
  if (fSizingLineShown) DrawSizingLine();
  fSizingLinePos = Pos;
  DrawSizingLine();
}

// ---------------------------------------------------------------------------
// Limits and snapping
// ---------------------------------------------------------------------------

void TCustomqzTreeList::GetHeaderSizingLimits(int Column, int, int& Max, int& Min, int& Left) {
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const TTreeListHeaderInfo* h = FindHeader(vi, Column);
  Left = h ? h->HeaderRect.Left : 0;
  Min = Left + GetHeaderMinWidth(Column);
  if (h && h->BandIndex == 0 && h->RowIndex >= 0 && h->ColIndex == 0) Min += GetGroupIndent();
  if (!IsAutoWidth() && IsHeaderFullSizing())
    Max = 100000;
  else if (IsBandWidthByHeaders())
    Max = ClientWidth() - 1;
  else {
    const TTreeListBandInfo* b = h ? FindBand(vi, h->BandIndex) : nullptr;
    Max = b ? b->BandRect.Right : ClientWidth() - 1;
  }
  Max = std::max(Max, Min);
}

void TCustomqzTreeList::GetBandSizingLimits(int VisibleBand, int, int& Max, int& Min, int& Left) {
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const TTreeListBandInfo* b = FindBand(vi, VisibleBand);
  Left = b ? b->BandRect.Left : 0;
  Min = Left + GetBandMinWidth(VisibleBand) + (VisibleBand == 0 ? GetGroupIndent() : 0);
  Max = IsBandFullSizing() ? 100000 : ClientWidth() - 2;
  Max = std::max(Max, Min);
}

int TCustomqzTreeList::GetBandPanelRowsHeight(int Rows) {
  return Metrics().fBandLineHeight * Rows + 5 + (fLookAndFeel == lfStandard ? 1 : 0);
}

int TCustomqzTreeList::SnapBandPanelSizing(int Y, int& Min, int& Max) {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const int top = vi.BandPanel.Top;
  const int rows = std::max(1, GetBandMaxRowCount());
  Min = top + GetBandPanelRowsHeight(1);
  Max = top + GetBandPanelRowsHeight(rows);
  int pos = Min;
  for (int k = 2; k <= rows; ++k) {
    const int prev = top + GetBandPanelRowsHeight(k - 1), bottom = top + GetBandPanelRowsHeight(k);
    if (Y > (prev + bottom) / 2) pos = bottom;
  }
  return pos;
}

int TCustomqzTreeList::SnapHeaderPanelSizing(int Y, int& Min, int& Max) {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const int top = vi.HeaderPanel.Top, pitch = std::max(1, Metrics().fHeaderRowPitch);
  const int maxRows = std::max(1, GetHeaderPanelMaxRowCount());
  const int rows = std::max(1, std::min((Y + pitch / 2 - top) / pitch, maxRows));
  Min = top + pitch;
  Max = top + maxRows * pitch;
  return top + rows * pitch;
}

void TCustomqzTreeList::GetRowSizingLimits(TqzTreeListNode* Node, int, int& Max, int& Min) {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const int top = Node ? GetNodeRect(Node).Top : vi.Rows.Top;
  Min = top + (Node ? GetNodeRowHeight(Node, Metrics().fMinimumRowSize, true) : Metrics().fMinimumRowSize);
  Max = (!vi.Footer.IsEmpty() ? vi.Footer.Top : ClientHeight()) - 1;
  Max = std::max(Max, Min);
}

int TCustomqzTreeList::BandRowCountAt(int Y) {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  int count = 0;
  for (int k = 1; k <= GetBandMaxRowCount(); ++k)
    if (vi.BandPanel.Top + GetBandPanelRowsHeight(k) <= Y) count = k;
  return std::max(1, count);
}

int TCustomqzTreeList::HeaderRowCountAt(int Y) {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const int pitch = std::max(1, Metrics().fHeaderRowPitch);
  return std::max(1, (Y + pitch / 2 - vi.HeaderPanel.Top) / pitch);
}

int TCustomqzTreeList::RowHeightFor(TqzTreeListNode* Node, int Height) {
  if (!Node || Height < Metrics().fMinimumRowSize) return Metrics().fCurrentRowHeight;
  int line = Metrics().fMinimumRowSize;
  // The row grows at least one pixel per line pixel, so the loop ends by Height.
  while (line < Height && GetNodeRowHeight(Node, line + 1, true) <= Height) ++line;
  return line;
}

bool TCustomqzTreeList::SizingLimits(TTreeListState State, int X, int Y, int& Pos, int& Min, int& Max) {
  int left = 0;
  switch (State) {
    case stHeaderSizing:
      GetHeaderSizingLimits(fHitData.Column, X, Max, Min, left);
      Pos = X;
      return true;
    case stBandSizing:
      GetBandSizingLimits(fHitData.Band, X, Max, Min, left);
      Pos = X;
      return true;
    case stBandPanelSizing: Pos = SnapBandPanelSizing(Y, Min, Max); return true;
    case stHeaderPanelSizing: Pos = SnapHeaderPanelSizing(Y, Min, Max); return true;
    case stRowSizing:
      GetRowSizingLimits(fHitData.Node, Y, Max, Min);
      Pos = Y;
      return true;
    default: return false;
  }
}

void TCustomqzTreeList::SizingMove(int X, int Y) {
  int pos = 0, lo = 0, hi = 0;
  if (SizingLimits(fState, X, Y, pos, lo, hi)) MoveSizingLine(pos, lo, hi);
}

// Called on release with the line still shown: removes it and applies the
// new size when the line moved.
void TCustomqzTreeList::ApplySizing(TTreeListState State) {
  if (fSizingLineShown) DrawSizingLine();
  SetState(stIdle);
  const int pos = fSizingLinePos;
  if (pos == fSizingStartPos) return;
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  switch (State) {
    case stBandSizing: {
      const TTreeListBandInfo* b = FindBand(vi, fHitData.Band);
      if (!b) return;
      const int width = pos - b->BandRect.Left + 2;
      if (IsAutoWidth())
        ResizeBandAutoWidth(fHitData.Band, width);
      else
        SetBandWidthByHeaders(fHitData.Band, width - (fHitData.Band == 0 ? GetGroupIndent() : 0));
      DoChangedColumnsWidth();
      break;
    }
    case stHeaderSizing: {
      const TTreeListHeaderInfo* h = FindHeader(vi, fHitData.Column);
      if (!h) return;
      const int width = pos - h->HeaderRect.Left + 1;
      if (IsBandWidthByHeaders() && !IsAutoWidth() && GetHeaderRowCount(h->BandIndex) <= 1)
        ResizeHeaderAndBand(h->BandIndex, h->AbsoluteIndex, width);
      else
        ResizeHeaderInRow(h->BandIndex, h->AbsoluteIndex, width);
      DoChangedColumnsWidth();
      break;
    }
    case stBandPanelSizing: ChangeBandRowCount(BandRowCountAt(pos)); break;
    case stHeaderPanelSizing: ChangeHeaderPanelRowCount(HeaderRowCountAt(pos)); break;
    case stRowSizing:
      if (fHitData.Node) ChangeDefaultRowHeight(RowHeightFor(fHitData.Node, pos - GetNodeRect(fHitData.Node).Top));
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Width distribution
// ---------------------------------------------------------------------------

namespace {

// Shares the change of widths[Sized] to Width among the neighbours after it
// (all before it when it is the last); answers T and D of the share.
void ShareWidths(std::vector<int>& Widths, size_t Sized, int Width, int& T, int& D) {
  const size_t n = Widths.size();
  const bool last = Sized + 1 == n;
  const size_t from = last ? 0 : Sized + 1, to = last ? Sized : n;
  D = 0;
  for (size_t i = from; i < to; ++i) D += Widths[i];
  T = D + Widths[Sized] - Width;
  Widths[Sized] = Width;
  if (D <= 0 || from >= to) return;
  int given = 0;
  for (size_t i = from; i + 1 < to; ++i) {
    Widths[i] = MulDiv(Widths[i], T, D);
    given += Widths[i];
  }
  Widths[to - 1] = T - given;
}

}  // namespace

void TCustomqzTreeList::ResizeBandAutoWidth(int VisibleBand, int Width) {
  const int count = GetVisibleBandCount();
  if (VisibleBand < 0 || VisibleBand >= count) return;
  if (VisibleBand == 0) Width -= GetGroupIndent();
  std::vector<int> widths(static_cast<size_t>(count));
  for (int v = 0; v < count; ++v) widths[static_cast<size_t>(v)] = GetBandDisplayWidth(v);
  BeginUpdate();
  try {
    int T = 0, D = 0;
    ShareWidths(widths, static_cast<size_t>(VisibleBand), Width, T, D);
    if (D > 0) ScaleBandWidths(T, D);
    for (int v = 0; v < count; ++v) {
      if (IsBandHeaderWidth()) {
        RebuildBandLists(true);
        SetBandWidthByHeaders(v, widths[static_cast<size_t>(v)]);
      } else {
        ChangeBandWidth(v, widths[static_cast<size_t>(v)]);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeList::ResizeHeaderInRow(int VisibleBand, int Column, int Width) {
  const int row = GetHeaderRowIndex(Column);
  const int n = GetHeaderColCount(VisibleBand, row);
  if (n <= 0) return;
  const int indent = VisibleBand == 0 ? GetGroupIndent() : 0;
  std::vector<int> widths(static_cast<size_t>(n));
  size_t sized = 0;
  for (int pos = 0; pos < n; ++pos) {
    const int c = GetHeaderAbsoluteIndex(VisibleBand, row, pos);
    widths[static_cast<size_t>(pos)] = GetHeaderWidth(c) - (pos == 0 ? indent : 0);
    if (c == Column) sized = static_cast<size_t>(pos);
  }
  if (sized == 0) Width -= indent;
  const int bandWidth = GetBandDisplayWidth(VisibleBand);
  BeginUpdate();
  try {
    int T = 0, D = 0;
    ShareWidths(widths, sized, Width, T, D);
    if (D > 0) ScaleHeaderWidths(VisibleBand, T, D);
    int sum = 0;
    for (int pos = 0; pos < n; ++pos) {
      ChangeHeaderWidth(GetHeaderAbsoluteIndex(VisibleBand, row, pos), widths[static_cast<size_t>(pos)]);
      sum += widths[static_cast<size_t>(pos)];
    }
    if (IsBandHeaderWidth() && bandWidth > 0)
      for (int r = 0; r < GetHeaderRowCount(VisibleBand); ++r) {
        if (r == row) continue;
        for (int pos = 0; pos < GetHeaderColCount(VisibleBand, r); ++pos) {
          const int c = GetHeaderAbsoluteIndex(VisibleBand, r, pos);
          ChangeHeaderWidth(c, MulDiv(GetHeaderDefaultWidth(c), sum, bandWidth));
        }
      }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeList::SetBandWidthByHeaders(int VisibleBand, int Width) {
  const int bandWidth = GetBandDisplayWidth(VisibleBand);
  const int indent = VisibleBand == 0 ? GetGroupIndent() : 0;
  BeginUpdate();
  try {
    if (bandWidth > 0) {
      std::vector<std::pair<int, int>> widths;
      for (int r = 0; r < GetHeaderRowCount(VisibleBand); ++r)
        for (int pos = 0; pos < GetHeaderColCount(VisibleBand, r); ++pos) {
          const int c = GetHeaderAbsoluteIndex(VisibleBand, r, pos);
          widths.emplace_back(c, MulDiv(GetHeaderWidth(c) - (pos == 0 ? indent : 0), Width, bandWidth));
        }
      for (const auto& [c, w] : widths) ChangeHeaderWidth(c, w);
      ScaleHeaderWidths(VisibleBand, Width, bandWidth);
    }
    ChangeBandWidth(VisibleBand, Width);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeList::ResizeHeaderAndBand(int VisibleBand, int Column, int Width) {
  const int bandWidth = GetBandDisplayWidth(VisibleBand);
  if (bandWidth <= 0) return;
  const int indent = VisibleBand == 0 ? GetGroupIndent() : 0;
  const int sizedRow = GetHeaderRowIndex(Column);
  std::vector<std::pair<int, int>> widths;
  int columnWidth = 0;
  for (int r = 0; r < GetHeaderRowCount(VisibleBand); ++r)
    for (int pos = 0; pos < GetHeaderColCount(VisibleBand, r); ++pos) {
      const int c = GetHeaderAbsoluteIndex(VisibleBand, r, pos);
      widths.emplace_back(c, GetHeaderWidth(c) - (pos == 0 ? indent : 0));
      if (c == Column) columnWidth = widths.back().second;
    }
  if (GetHeaderColIndex(Column) == 0 && VisibleBand == 0) Width -= indent;
  const int N = bandWidth + Width - columnWidth;
  BeginUpdate();
  try {
    for (int r = 0; r < GetHeaderRowCount(VisibleBand); ++r) {
      const int n = GetHeaderColCount(VisibleBand, r);
      int given = 0;
      for (int pos = 0; pos < n; ++pos) {
        const int c = GetHeaderAbsoluteIndex(VisibleBand, r, pos);
        int w = 0;
        for (const auto& [col, width] : widths)
          if (col == c) w = width;
        if (r != sizedRow)
          w = MulDiv(w, N, bandWidth);
        else if (c == Column)
          w = Width;
        else if (pos == n - 1)
          w = N - given;
        given += w;
        ChangeHeaderWidth(c, w);
      }
    }
    ScaleHeaderWidths(VisibleBand, N, bandWidth);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeList::KeepDisplayedWidths() {
  if (IsBandHeaderWidth() && GetVisibleBandCount() == 1 && GetVisibleHeaderCount() > 0) {
    const int first = GetHeaderAbsoluteIndex(0, 0, 0);
    if (first >= 0) ResizeHeaderInRow(0, first, GetHeaderWidth(first));
  } else if (GetVisibleBandCount() > 0) {
    ResizeBandAutoWidth(0, GetBandDisplayWidth(0) + GetGroupIndent());
  }
}

// ---------------------------------------------------------------------------
// Drag images and drop arrows
// ---------------------------------------------------------------------------

void TCustomqzTreeList::FreeDragImages() {
  if (fDragImages && fDragImages->Dragging()) fDragImages->EndDrag();
  fDragImages.reset();
  fDragImageStarted = false;
}

namespace {

void AddDragBitmap(std::unique_ptr<TDragImageList>& List, TBitmap& Bitmap, TColor Mask) {
  List = std::make_unique<TDragImageList>(nullptr, Bitmap.Width(), Bitmap.Height());
  List->AddMasked(&Bitmap, Mask);
  List->SetDragImage(0, Bitmap.Width() / 2, Bitmap.Height() / 2);
}

}  // namespace

void TCustomqzTreeList::CreateBandDragImage(int Band) {
  const int v = GetVisibleBandIndex(Band);
  int width = v >= 0 ? GetBandDisplayWidth(v) : GetBandWidth(Band);
  if (v == 0) width += GetGroupIndent();
  if (Screen) width = std::min(width, Screen->Width());
  width = std::max(1, width);
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(width, std::max(1, Metrics().fBandPanelHeight));
  TCanvas* canvas = picture.Canvas();
  canvas->SetFont(BandFont());
  canvas->Brush()->SetColor(BandColor());
  String caption;
  GetBandCaption(Band, caption);
  const TRect r(0, 0, picture.Width(), picture.Height());
  canvas->FillRect(r);
  DrawHeaderContent(canvas->Handle(), r, canvas->Brush()->Handle(), 0, Metrics().fIsFlatLook ? 1 : 0, 0, nullptr, csNone,
                    GetBandAlignment(Band), GetBandRowCount() > 1, false, caption);
  AddDragBitmap(fDragImages, picture, clNone);
}

void TCustomqzTreeList::CreateHeaderDragImage(int Column) {
  int width = IsHeaderVisible(Column) ? GetHeaderWidth(Column) : GetHeaderDefaultWidth(Column);
  if (width < 1) width = 20;
  if (Screen) width = std::min(width, Screen->Width());
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(width, std::max(1, Metrics().fHeaderRowPitch));
  TCanvas* canvas = picture.Canvas();
  canvas->SetFont(HeaderFont());
  canvas->Brush()->SetColor(HeaderColor());
  String caption;
  GetHeaderCaption(Column, caption);
  const TRect r(0, 0, picture.Width(), picture.Height());
  canvas->FillRect(r);
  DrawHeaderContent(canvas->Handle(), r, canvas->Brush()->Handle(), 0, Metrics().fIsFlatLook ? 1 : 0, 0,
                    GetHeaderGlyph(Column), GetHeaderSorted(Column), GetHeaderAlignment(Column), false, false,
                    caption);
  AddDragBitmap(fDragImages, picture, clNone);
}

void TCustomqzTreeList::CreateNodeDragImage(TqzTreeListNode* Node, int Column) {
  if (!Node) return;
  if (Column < 0) Column = 0;
  TRect cell;
  String text;
  if (GetVisibleHeaderCount() > 0) {
    const int pos = std::max(0, GetVisibleColumnIndex(Column));
    cell = GetCellRect(Node, pos);
    GetNodeDragText(Node, Column, text);
  }
  if (cell.IsEmpty()) cell = TRect(0, 0, 16, Metrics().fCurrentRowHeight);
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(cell.Width() + 26, cell.Height() + 6);
  TCanvas* canvas = picture.Canvas();
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(TRect(0, 0, picture.Width(), picture.Height()));
  TRect frame(20, 0, picture.Width(), picture.Height());
  for (int i = 0; i < 3; ++i) {
    DrawFocusRect(canvas->Handle(), frame);
    InflateRect(frame, -1, -1);
  }
  int x = frame.Left + 1;
  if (StateImages() && GetStateIndex(Node) >= 0) {
    StateImages()->Draw(canvas, x, frame.Top, GetStateIndex(Node));
    x += StateImages()->Width();
  }
  if (Images() && GetImageIndex(Node) >= 0) {
    Images()->Draw(canvas, x, frame.Top, GetImageIndex(Node));
    x += Images()->Width();
  }
  TRect textRect(x + 1, frame.Top, frame.Right - 1, frame.Bottom);
  canvas->Brush()->SetStyle(bsClear);
  DrawText(canvas->Handle(), text, textRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
  AddDragBitmap(fDragImages, picture, Color());
}

void TCustomqzTreeList::PrepareDropArrows(bool ForBand) {
  fArrowsSize = TSize(11, (ForBand ? Metrics().fBandPanelHeight : Metrics().fHeaderRowPitch) + 18);
  TBitmap* store = qzTLDropArrowBitmap();
  if (store && (store->Width() < fArrowsSize.cx || store->Height() < fArrowsSize.cy))
    store->SetSize(std::max(store->Width(), fArrowsSize.cx), std::max(store->Height(), fArrowsSize.cy));
}

void TCustomqzTreeList::DrawDropArrows(bool) {
  fArrowsScreenRect = TRect(fArrowsOrigin.X, fArrowsOrigin.Y, fArrowsOrigin.X + fArrowsSize.cx,
                            fArrowsOrigin.Y + fArrowsSize.cy);
  if (fArrowsShown) {
    fArrowsShown = false;
    if (fDropArrows) fDropArrows->Hide();
    return;
  }
  fArrowsShown = true;
  if (fArrowsOrigin == kNoArrows) return;  // off the screen
  const int b = fArrowsSize.cy;
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(fArrowsSize.cx, b);
  TCanvas* canvas = picture.Canvas();
  // Everything but the arrows stays see-through.
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(TRect(0, 0, fArrowsSize.cx, b));
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(ArrowsColor());
  const TPoint down[] = {{5, 8}, {0, 3}, {3, 3}, {3, 0}, {7, 0}, {7, 3}, {10, 3}};
  const TPoint up[] = {{5, b - 9}, {10, b - 4}, {7, b - 4}, {7, b - 1}, {3, b - 1}, {3, b - 4}, {0, b - 4}};
  Polygon(canvas->Handle(), down, 7);
  Polygon(canvas->Handle(), up, 7);
  picture.SetTransparentColor(clFuchsia);
  picture.SetTransparent(true);
  if (!fDropArrows) fDropArrows = std::make_unique<TOverlayWindow>("KorvadaDropArrows");
  fDropArrows->SetBitmap(&picture);
  fDropArrows->SetPosition(fArrowsOrigin);
  fDropArrows->Show();
}

// ---------------------------------------------------------------------------
// Dragging headers and bands
// ---------------------------------------------------------------------------

void TCustomqzTreeList::GetDragCursor(TPoint, TCursor& Cursor) {
  if (fState == stHeaderDragging && GetVisibleBandCount() == 0) Cursor = kDeleteCursor;
}

void TCustomqzTreeList::StartDragBand(int Band) {
  Application->CancelHint();
  PrepareDropArrows(true);
  CreateBandDragImage(Band);
  fArrowsOrigin = kNoArrows;
  fArrowsShown = false;
  DrawDropArrows(true);
  TPoint p;
  GetCursorPos(p);
  fDragHotSpot = fDragImages->HotSpot();
  if (fDrawsDragImage) fDragImages->BeginDrag(p.X, p.Y);
  fDragImageStarted = fDrawsDragImage;
  fDraggedBand = Band;
  fDragShownCursor = Cursor();
  SetState(stBandDragging);
}

void TCustomqzTreeList::StartDragHeader(int Column) {
  Application->CancelHint();
  PrepareDropArrows(false);
  CreateHeaderDragImage(Column);
  fArrowsOrigin = kNoArrows;
  fArrowsShown = false;
  DrawDropArrows(true);
  TPoint p;
  GetCursorPos(p);
  fDragHotSpot = fDragImages->HotSpot();
  if (fDrawsDragImage) fDragImages->BeginDrag(p.X, p.Y);
  fDragImageStarted = fDrawsDragImage;
  fDraggedHeader = Column;
  fDragShownCursor = Cursor();
  SetState(stHeaderDragging);
}

void TCustomqzTreeList::UpdateDragCursorAndImage(TPoint ScreenPos, bool InPanel, bool) {
  const TPoint client = ScreenToClient(ScreenPos);
  TCursor cursor = InPanel ? Cursor() : static_cast<TCursor>(kDeleteCursor);
  GetDragCursor(client, cursor);
  bool accept = cursor != kDeleteCursor;
  if (fState == stHeaderDragging)
    DoDragOverHeader(client, fDraggedHeader, accept);
  else
    DoDragOverBand(client, fDraggedBand, accept);
  cursor = accept ? Cursor() : static_cast<TCursor>(kDeleteCursor);
  if (cursor != fDragShownCursor) {
    if (fDragImages) fDragImages->HideDragImage();
    fDragShownCursor = cursor;
    if (Screen) ::SetCursor(Screen->Cursors(cursor));
    if (fDragImages) fDragImages->ShowDragImage();
  }
  if (!fDragImages || !fDrawsDragImage) return;
  const int w = fDragImages->Width(), h = fDragImages->Height();
  const bool deleting = cursor == kDeleteCursor;
  const TPoint hot = deleting ? TPoint((w - 32) / 2, h / 2) : TPoint(w / 2, h / 2);
  const TPoint pos = deleting ? TPoint(ScreenPos.X - 16, ScreenPos.Y) : ScreenPos;
  if (hot != fDragHotSpot) {
    fDragImages->EndDrag();
    fDragImages->SetDragImage(0, hot.X, hot.Y);
    fDragHotSpot = hot;
    fDragImages->BeginDrag(pos.X, pos.Y);
  } else if (!fDragImages->Dragging()) {
    fDragImages->BeginDrag(pos.X, pos.Y);
  }
  fDragImages->DragMove(pos.X, pos.Y);
}

void TCustomqzTreeList::DragHeaderMove() {
  if (fHorzDragScroll) StopDragScroll();
  TPoint p;
  GetCursorPos(p);
  TPoint arrows = p;
  CalcDropPosition(arrows, nullptr, nullptr, false, fPressedHeader, fDraggedHeader);
  if (arrows != fArrowsOrigin) {
    if (fArrowsShown) DrawDropArrows(false);
    fArrowsOrigin = arrows;
    DrawDropArrows(true);
  }
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const TPoint client = ScreenToClient(p);
  UpdateDragCursorAndImage(p, vi.HeaderPanel.Contains(client), true);
  const TRect area = GetScrollAreaRect();
  if (client.X >= area.Left && client.X < area.Left + kEdgeZone)
    StartHorzDragScroll(-1);
  else if (client.X < area.Right && client.X >= area.Right - kEdgeZone)
    StartHorzDragScroll(1);
}

void TCustomqzTreeList::DragBandMove() {
  if (fHorzDragScroll) StopDragScroll();
  TPoint p;
  GetCursorPos(p);
  TPoint arrows = p;
  CalcDropPosition(arrows, nullptr, nullptr, true, fPressedBand, fDraggedBand);
  if (arrows != fArrowsOrigin) {
    if (fArrowsShown) DrawDropArrows(false);
    fArrowsOrigin = arrows;
    DrawDropArrows(true);
  }
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const TPoint client = ScreenToClient(p);
  const bool inPanel = client.X >= 0 && client.X < ClientWidth() && client.Y >= vi.BandPanel.Top &&
                       client.Y < vi.BandPanel.Bottom;
  UpdateDragCursorAndImage(p, inPanel, true);
  const TRect area = GetScrollAreaRect();
  if (client.X >= area.Left && client.X < area.Left + kEdgeZone)
    StartHorzDragScroll(-1);
  else if (client.X < area.Right && client.X >= area.Right - kEdgeZone)
    StartHorzDragScroll(1);
}

void TCustomqzTreeList::CalcDropPosition(TPoint& P, int* BandResult, TqzHeaderPosInfo* HeaderResult, bool ForBand,
                                         int Pressed, int Dragged) {
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  const TPoint pt = ScreenToClient(P);
  const int x = pt.X, y = pt.Y;
  TPoint arrows = kNoArrows;
  auto leftHalfOf = [x](const TRect& r) { return (r.Left + r.Right) / 2 >= x; };
  if (ForBand) {
    int result = -1;
    if (y >= vi.BandPanel.Top && y < vi.BandPanel.Bottom) {
      result = -2;
      if (vi.Bands.empty()) {
        result = 0;
        arrows = TPoint(vi.BandPanel.Left - 5, vi.BandPanel.Top - 9);
      } else {
        const TTreeListBandInfo* target = nullptr;
        bool left = false, found = false;
        for (const TTreeListBandInfo& b : vi.Bands) {
          if (!b.BandClipRect.Contains(pt)) continue;
          found = true;
          const int v = b.Index;
          if (v == Pressed) break;
          left = leftHalfOf(b.BandRect);
          if ((left && v == Pressed + 1) || (!left && Pressed == v + 1)) break;
          if ((left && v == vi.LeftFixedIndex) || (!left && v == vi.RightFixedIndex)) break;
          target = &b;
          break;
        }
        const TTreeListBandInfo& last = vi.Bands.back();
        if (!found && x >= last.BandClipRect.Right && last.Index != Pressed && last.Index != vi.RightFixedIndex) {
          target = &last;
          left = false;
        }
        if (target) {
          const int v = target->Index;
          result = left ? (Pressed < v ? v - 1 : v) : (Pressed > v ? v + 1 : v);
          int ax = (left ? target->BandClipRect.Left : target->BandClipRect.Right) - 5;
          ax = std::max(vi.BandPanel.Left - 5, std::min(ax, vi.BandPanel.Right));
          arrows = TPoint(ax, target->BandRect.Top - 9);
        }
      }
    }
    if (BandResult) *BandResult = result;
  } else {
    TqzHeaderPosInfo result;
    [&] {
      if (vi.Bands.empty() || y < vi.HeaderPanel.Top || y >= vi.HeaderPanel.Bottom) return;
      result.Marker = -2;
      const int own = Dragged >= 0 ? GetVisibleBandIndex(GetHeaderBandIndex(Dragged)) : -1;
      auto conflict = [&](int band) {
        return Dragged >= 0 && own != band && (IsBandOnlyOwnColumns(own) || IsBandOnlyOwnColumns(band));
      };
      const TTreeListHeaderInfo* pressed = nullptr;
      if (Pressed >= 0) pressed = FindHeader(vi, Pressed);
      const TTreeListHeaderInfo* target = nullptr;
      bool left = false;
      for (const TTreeListHeaderInfo& h : vi.Headers) {
        if (!h.HeaderClipRect.Contains(pt)) continue;
        if (conflict(h.BandIndex) || h.AbsoluteIndex == Pressed) {
          result = {h.BandIndex, h.RowIndex, h.ColIndex, -2};
          return;
        }
        left = leftHalfOf(h.HeaderRect);
        if (pressed && pressed->BandIndex == h.BandIndex && pressed->RowIndex == h.RowIndex &&
            ((left && h.ColIndex == pressed->ColIndex + 1) || (!left && pressed->ColIndex == h.ColIndex + 1))) {
          result = {h.BandIndex, h.RowIndex, h.ColIndex, -2};
          return;
        }
        target = &h;
        break;
      }
      if (!target) {
        const TTreeListBandInfo& lastBand = vi.Bands.back();
        if (x < lastBand.BandClipRect.Right) {
          for (auto it = vi.Headers.rbegin(); it != vi.Headers.rend(); ++it) {
            if (conflict(it->BandIndex)) continue;
            if (x < it->HeaderClipRect.Left || x >= it->HeaderClipRect.Right) continue;
            result = {it->BandIndex, it->RowIndex + 1, it->ColIndex, -3};
            int ax = std::max(it->HeaderClipRect.Left - 5, it->HeaderRect.Left - 5);
            ax = std::min(ax, it->HeaderRect.Right);
            arrows = TPoint(ax, it->HeaderRect.Top + Metrics().fHeaderRowPitch - 9);
            return;
          }
          for (const TTreeListBandInfo& b : vi.Bands) {
            if (conflict(b.Index) || x < b.BandClipRect.Left || x >= b.BandClipRect.Right) continue;
            result = {b.Index, 0, 0, -3};
            const int ax = std::max(vi.HeaderPanel.Left - 5, std::min(b.BandClipRect.Left - 5, vi.HeaderPanel.Right));
            arrows = TPoint(ax, b.BandRect.Bottom - 9);
            return;
          }
          result = {-1, -1, -1, -2};
          return;
        }
        const TPoint moved(lastBand.BandClipRect.Right - 1, y);
        for (auto it = vi.Headers.rbegin(); it != vi.Headers.rend(); ++it) {
          if (!it->HeaderClipRect.Contains(moved)) continue;
          if (conflict(it->BandIndex)) {
            result = {it->BandIndex, it->RowIndex, it->ColIndex, -2};
            return;
          }
          target = &*it;
          break;
        }
        if (!target && !vi.Headers.empty()) target = &vi.Headers.back();
        if (!target) return;
        left = false;
      }
      const int o = target->ColIndex, b = target->BandIndex, r = target->RowIndex;
      int p;
      if (left) {
        if (o == 0 || Pressed < 0 || target->AbsoluteIndex <= Pressed)
          p = o;
        else
          p = pressed && pressed->BandIndex == b ? o - 1 : o;
      } else if (Pressed >= 0 && Pressed > target->AbsoluteIndex) {
        p = o + 1;
      } else if (Dragged < 0) {
        p = o;
      } else if (own != b || GetHeaderRowIndex(Dragged) != r) {
        p = o + 1;
      } else {
        p = Pressed >= 0 ? o : o + 1;
      }
      result = {b, r, p, -3};
      int ax = (left ? target->HeaderClipRect.Left : target->HeaderClipRect.Right) - 5;
      ax = std::max(vi.HeaderPanel.Left - 5, std::min(ax, vi.HeaderPanel.Right));
      arrows = TPoint(ax, target->HeaderRect.Top - 9);
    }();
    if (HeaderResult) *HeaderResult = result;
  }
  P = arrows == kNoArrows ? kNoArrows : ClientToScreen(arrows);
}

// What every band or header drag leaves on the screen and in the state goes.
void TCustomqzTreeList::EndDragFeedback() {
  SetState(stIdle);
  StopDragScroll();
  FreeDragImages();
  if (fArrowsShown) DrawDropArrows(false);
  fArrowsOrigin = kNoArrows;
}

void TCustomqzTreeList::EndDragBand(bool Accept) {
  EndDragFeedback();
  const int pressed = fPressedBand;
  fPressedBand = -1;
  fPressedBandDown = false;
  InvalidateBandPanel();
  const int dragged = fDraggedBand;
  fDraggedBand = -1;
  if (!Accept || dragged == -1) return;
  TPoint p;
  GetCursorPos(p);
  TPoint arrows = p;
  int newIndex = -1;
  CalcDropPosition(arrows, &newIndex, nullptr, true, pressed, dragged);
  bool accept = true;
  DoDragEndBand(ScreenToClient(p), dragged, pressed, newIndex, accept);
  if (!accept) return;
  if (newIndex != -1 && newIndex != -2 && newIndex != pressed) {
    MoveBand(pressed, newIndex);
    MakeBandVisible(newIndex);
  } else if (IsExtCustomizing() && newIndex == -1 && !IsBandCustomizingDisabled(dragged)) {
    HideBand(dragged);
  }
}

void TCustomqzTreeList::EndDragHeader(bool Accept) {
  EndDragFeedback();
  const int pressed = fPressedHeader;
  fPressedHeader = -1;
  fPressedHeaderDown = false;
  InvalidateHeaderPanel();
  const int dragged = fDraggedHeader;
  fDraggedHeader = -1;
  if (!Accept || dragged == -1) return;
  TPoint p;
  GetCursorPos(p);
  TPoint arrows = p;
  TqzHeaderPosInfo pos;
  CalcDropPosition(arrows, nullptr, &pos, false, pressed, dragged);
  bool accept = true;
  DoDragEndHeader(ScreenToClient(p), dragged, pos, accept);
  if (!accept) return;
  if (!IsHeaderVisible(dragged)) {
    if (CanHideDraggedHeader() && pos.Marker != -1 && pos.Marker != -2)
      ShowHeaderAt(pos.Band, pos.Row, pos.ColIndex, dragged);
    return;
  }
  if (pos.Marker != -1 && pos.Marker != -2 && pos.Marker != dragged) {
    MoveHeader(dragged, pos.Band, pos.Row, pos.ColIndex);
    return;
  }
  if ((CanHideDraggedHeader() || IsExtCustomizing()) && pos.Marker == -1 && !IsHeaderCustomizingDisabled(dragged) &&
      GetVisibleHeaderCount() > 1)
    HideHeader(dragged);
}

// ---------------------------------------------------------------------------
// Scrolling while dragging: timers of this tree list
// ---------------------------------------------------------------------------

void TCustomqzTreeList::StartHorzDragScroll(int Direction) {
  if (!HandleAllocated()) return;
  if (fHorzDragScroll == Direction) return;
  fHorzDragScroll = Direction;
  SetTimer(Handle(), kHorzDragScrollTimer, kDragScrollInterval);
}

void TCustomqzTreeList::StartVertDragScroll(int Direction) {
  if (!HandleAllocated()) return;
  if (fVertDragScroll == Direction) return;
  fVertDragScroll = Direction;
  SetTimer(Handle(), kVertDragScrollTimer, kDragScrollInterval);
}

void TCustomqzTreeList::StopDragScroll() {
  if (fHorzDragScroll && HandleAllocated()) KillTimer(Handle(), kHorzDragScrollTimer);
  if (fVertDragScroll && HandleAllocated()) KillTimer(Handle(), kVertDragScrollTimer);
  fHorzDragScroll = fVertDragScroll = 0;
}

void TCustomqzTreeList::HorzDragScrollTick() {
  const bool dragging = fState == stHeaderDragging || fState == stNodeDragging || fState == stBandDragging;
  if (!dragging && !fActiveDragObject) {
    if (HandleAllocated()) KillTimer(Handle(), kHorzDragScrollTimer);
    fHorzDragScroll = 0;
    return;
  }
  if (fHorzDragScroll < 0 && fLeftCoord > 0)
    SetLeftCoord(fLeftCoord - kDragScrollStep);
  else if (fHorzDragScroll > 0 && fLeftCoord < GetScrollableBandsWidth() - GetScrollAreaWidth())
    SetLeftCoord(fLeftCoord + kDragScrollStep);
  if (HandleAllocated()) UpdateWindow(Handle());
}

void TCustomqzTreeList::VertDragScrollTick() {
  if (fState != stNodeDragging && !fActiveDragObject) {
    if (HandleAllocated()) KillTimer(Handle(), kVertDragScrollTimer);
    fVertDragScroll = 0;
    return;
  }
  TPoint p;
  GetCursorPos(p);
  if (WindowFromPoint(p) != Handle()) return;
  SetFocusedNodeIndex(GetFocusedNodeIndex() + fVertDragScroll);
  UpdateWindow(Handle());
}

// ---------------------------------------------------------------------------
// Node drags
// ---------------------------------------------------------------------------

void TCustomqzTreeList::DoStartDrag(TDragObject*& DragObject) {
  if (fState == stEditing) CloseEditor();
  StopEditTimer();
  TCustomqzContainer::DoStartDrag(DragObject);
  if (!fDraggedNode) {
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    fDraggedNode = GetNodeAt(p.X, p.Y);
  }
  if (fDraggedNode) {
    DoBeginDragNode(fDraggedNode);
    CreateNodeDragImage(fDraggedNode, GetFocusedAbsoluteColumn());
    SetState(stNodeDragging);
  }
  SetDragObject(nullptr);
}

void TCustomqzTreeList::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomqzContainer::DragOver(Source, X, Y, State, Accept);
  if (!Dragging() && fState != stNodeDragging && !fActiveDragObject) return;
  StopDragScroll();
  if (State == dsDragLeave) return;
  TTreeListHitData hit;
  GetHitInfo(TPoint(X, Y), hit);
  if (IsDragExpand() && hit.Kind == hkTreeButton && hit.Node) {
    fExpandCandidate = hit.Node;
    if (fExpandTimerActive) KillTimer(Handle(), kExpandTimer);
    SetTimer(Handle(), kExpandTimer, fWaitForExpandNodeTime);
    fExpandTimerActive = true;
  }
  if (!IsDragScroll()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  TRect area = vi.Rows;
  if (!vi.LeftFixedBand.IsEmpty()) area.Left = vi.LeftFixedBand.Right;
  if (!vi.RightFixedBand.IsEmpty()) area.Right = vi.RightFixedBand.Left;
  if (X > area.Left && X < area.Left + kEdgeZone)
    StartHorzDragScroll(-1);
  else if (X <= area.Right && X >= area.Right - kEdgeZone)
    StartHorzDragScroll(1);
  TqzTreeListNode* node = hit.Node;
  if (!IsRowHit(hit.Kind) || !node) return;
  const int column = hit.Column >= 0 ? hit.Column : GetFocusedAbsoluteColumn();
  if (node != fFocusedNode || (!IsRowSelect() && column != GetFocusedAbsoluteColumn())) {
    node = FocusNodeKept(node, std::max(0, GetVisibleColumnIndex(column)), true);
    if (HandleAllocated()) UpdateWindow(Handle());
    if (!node) return;
  }
  if (node == fTopVisibleNode && !IsFirstNode(node))
    StartVertDragScroll(-1);
  else if (GetNodeAbsoluteIndex(node) >= GetTopIndex() + FullRows() - 1 && !IsLastNode(node))
    StartVertDragScroll(1);
}

void TCustomqzTreeList::ExpandTimerTick() {
  if (HandleAllocated()) KillTimer(Handle(), kExpandTimer);
  fExpandTimerActive = false;
  TPoint p;
  GetCursorPos(p);
  TTreeListHitData hit;
  GetHitInfo(ScreenToClient(p), hit);
  TqzTreeListNode* node = fExpandCandidate;
  if (!node || hit.Kind != hkTreeButton || hit.Node != node) return;
  if (IsDragCollapse()) {
    node->SetExpanded(!node->Expanded());
    SetTimer(Handle(), kExpandTimer, fWaitForExpandNodeTime * 2);
    fExpandTimerActive = true;
  } else {
    node->SetExpanded(true);
  }
}

void TCustomqzTreeList::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomqzContainer::DoEndDrag(Target, X, Y);
  fDraggedNode = nullptr;
  SetDragObject(nullptr);
  StopDragScroll();
  if (fExpandTimerActive && HandleAllocated()) KillTimer(Handle(), kExpandTimer);
  fExpandTimerActive = false;
  SetState(stIdle);
  FreeDragImages();
}

void TCustomqzTreeList::ChooseDragCursor() {
  const bool several = GetSelectedCount() > 1;
  if (CanDragCopy() && GetAsyncKeyState(VK_CONTROL) < 0)
    SetDragCursor(several ? kMultiDragCopyCursor : kDragCopyCursor);
  else
    SetDragCursor(several ? crMultiDrag : crDrag);
}

void TCustomqzTreeList::SetDragObject(TObject* DragObject) {
  if (DragObject == fActiveDragObject) return;
  TObject* old = fActiveDragObject;
  fActiveDragObject = DragObject;
  if (!DragObject) {
    fExpandCandidate = nullptr;
    auto* drag = dynamic_cast<TDragObject*>(old);
    if (drag) drag->HideDragImage();
    if (fFocusedNode) InvalidateNode(fFocusedNode, false);
    if (HandleAllocated()) UpdateWindow(Handle());
    if (drag) drag->ShowDragImage();
  } else {
    if (fFocusedNode) InvalidateNode(fFocusedNode, false);
    if (HandleAllocated()) UpdateWindow(Handle());
  }
}

// ---------------------------------------------------------------------------
// Middle-button scrolling
// ---------------------------------------------------------------------------

namespace {

constexpr int kAnchorSize = 28;
constexpr TCursor kFullScrollCursor = -1131, kHorzScrollCursor = -1132, kVertScrollCursor = -1133,
                  kUpScrollCursor = -1134, kRightScrollCursor = -1135, kDownScrollCursor = -1136,
                  kLeftScrollCursor = -1137;

void ShowScrollCursor(TCursor Cursor) {
  if (Screen) ::SetCursor(Screen->Cursors(Cursor));
}

}  // namespace

void TCustomqzTreeList::ScrollByAnchor() {
  if (!HandleAllocated() || fAnchorWindow) return;
  const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
  const bool horz = (style & WS_HSCROLL) != 0, vert = (style & WS_VSCROLL) != 0;
  TPoint anchor;
  GetCursorPos(anchor);
  // The anchor: a round mark centred on the press point.
  TBitmap mark;
  mark.SetPixelFormat(pf32bit);
  mark.SetSize(kAnchorSize + 1, kAnchorSize + 1);
  mark.Canvas()->Brush()->SetColor(clFuchsia);
  mark.Canvas()->FillRect(TRect(0, 0, mark.Width(), mark.Height()));
  mark.Canvas()->Brush()->SetColor(clWindow);
  mark.Canvas()->Pen()->SetColor(clWindowText);
  mark.Canvas()->Ellipse(0, 0, kAnchorSize + 1, kAnchorSize + 1);
  mark.SetTransparentColor(clFuchsia);
  mark.SetTransparent(true);
  auto window = std::make_unique<TOverlayWindow>("KorvadaScrollAnchor");
  window->SetBitmap(&mark);
  window->SetPosition(TPoint(anchor.X - kAnchorSize / 2, anchor.Y - kAnchorSize / 2));
  window->Show();
  fAnchorWindow = window.get();
  int direction = 0, speed = 1, ticks = 0;  // direction: 0 none, 1 left, 2 up, 3 right, 4 down
  bool left = false;
  ShowScrollCursor(horz && vert ? kFullScrollCursor : (horz ? kHorzScrollCursor : kVertScrollCursor));
  SetTimer(Handle(), kAnchorScrollTimer, 20);
  SetCapture(Handle());
  TPoint last = anchor;
  struct Cleanup {
    TCustomqzTreeList* tl;
    ~Cleanup() {
      if (GetCapture() == tl->Handle()) ReleaseCapture();
      KillTimer(tl->Handle(), kAnchorScrollTimer);
      tl->fAnchorWindow = nullptr;
    }
  } cleanup{this};
  const int half = kAnchorSize / 2;
  bool done = false;
  // One message of the mode; everything that is not the mode's goes on as usual.
  auto handle = [&](TMsg& msg) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      done = true;
      return;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      if (msg.wParam == VK_ESCAPE) done = true;
      return;
    }
    if (msg.message == WM_TIMER && msg.hwnd == Handle() && msg.wParam == kAnchorScrollTimer) {
      if (direction == 0 || ++ticks < 13 - speed) return;
      ticks = 0;
      switch (direction) {
        case 1: Perform(WM_HSCROLL, SB_LINELEFT, 0); break;
        case 2: Perform(WM_VSCROLL, SB_LINEUP, 0); break;
        case 3: Perform(WM_HSCROLL, SB_LINERIGHT, 0); break;
        default: Perform(WM_VSCROLL, SB_LINEDOWN, 0); break;
      }
      return;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p;
      GetCursorPos(p);
      if (p == last) return;
      last = p;
      const int dx = p.X - anchor.X, dy = p.Y - anchor.Y;
      const bool inX = !horz || std::abs(dx) <= half, inY = !vert || std::abs(dy) <= half;
      if (inX && inY) {
        direction = 0;
        speed = 0;
        return;
      }
      left = true;
      int distance;
      if (vert && (!horz || std::abs(dy) >= std::abs(dx))) {
        direction = dy < 0 ? 2 : 4;
        distance = std::abs(dy);
      } else {
        direction = dx < 0 ? 1 : 3;
        distance = std::abs(dx);
      }
      speed = std::min(12, (distance - half) / 5 + 1);
      ShowScrollCursor(direction == 1   ? kLeftScrollCursor
                       : direction == 2 ? kUpScrollCursor
                       : direction == 3 ? kRightScrollCursor
                                        : kDownScrollCursor);
      return;
    }
    if (msg.message == WM_MBUTTONUP) {
      if (left) done = true;
      return;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      done = true;
      return;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  };
  std::function<void(TMsg&)> previous = MessageProcessor();
  SetMessageProcessor([&](TMsg& m) {
    if (!done) return handle(m);
    if (previous) return previous(m);
    TranslateMessage(m);
    DispatchMessage(m);
  });
  struct Restore {
    std::function<void(TMsg&)> processor;
    ~Restore() { SetMessageProcessor(processor); }
  } restore{previous};
  while (!done && GetCapture() == Handle()) {
    ProcessQtEvents();
    if (done) break;
    TMsg msg;
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    handle(msg);
  }
  (void)window;
}

// ---------------------------------------------------------------------------
// The column layer: bands and columns moved, shown and hidden by drops
// ---------------------------------------------------------------------------


void TCustomqzTreeListControl::GetNodeDragText(TqzTreeListNode* Node, int Column, String& Text) {
  TCustomqzTreeList::GetNodeDragText(Node, Column, Text);
  if (fOnGetNodeDragText) fOnGetNodeDragText(this, Node, ColumnAt(Column), Text);
}

bool TCustomqzTreeListControl::CanBandDragging(int VisibleBand) {
  bool allow = TCustomqzTreeList::CanBandDragging(VisibleBand);
  TqzTreeListBand* band = this->VisibleBand(VisibleBand);
  if (band) {
    allow = allow && band->Fixed() == bfNone && !band->DisableDragging();
    if (fOnCanBandDragging) fOnCanBandDragging(this, band, allow);
  }
  return allow;
}

bool TCustomqzTreeListControl::CanHeaderDragging(int Column) {
  bool allow = TCustomqzTreeList::CanHeaderDragging(Column);
  TqzTreeListColumn* column = ColumnAt(Column);
  if (column) {
    allow = allow && !column->DisableDragging();
    if (fOnCanHeaderDragging) fOnCanHeaderDragging(this, column, allow);
  }
  return allow;
}

void TCustomqzTreeListControl::StartDragBand(int Band) {
  TCustomqzTreeList::StartDragBand(Band);
  if (fOnStartBandDragging && Band >= 0 && Band < fBands->Count()) fOnStartBandDragging(this, fBands->GetItem(Band));
}

void TCustomqzTreeListControl::StartDragHeader(int Column) {
  TCustomqzTreeList::StartDragHeader(Column);
  if (fOnStartHeaderDragging && ColumnAt(Column)) fOnStartHeaderDragging(this, ColumnAt(Column));
}

void TCustomqzTreeListControl::DoDragOverBand(TPoint P, int Band, bool& Accept) {
  if (fOnDragOverBand && Band >= 0 && Band < fBands->Count()) fOnDragOverBand(this, fBands->GetItem(Band), P, Accept);
}

void TCustomqzTreeListControl::DoDragOverHeader(TPoint P, int Column, bool& Accept) {
  if (fOnDragOverHeader && ColumnAt(Column)) fOnDragOverHeader(this, ColumnAt(Column), P, Accept);
}

void TCustomqzTreeListControl::DoDragEndBand(TPoint P, int Band, int VisibleIndex, int& NewIndex, bool& Accept) {
  if (fOnDragEndBand && Band >= 0 && Band < fBands->Count())
    fOnDragEndBand(this, fBands->GetItem(Band), P, Band, VisibleIndex, NewIndex, Accept);
}

void TCustomqzTreeListControl::DoDragEndHeader(TPoint P, int Column, TqzHeaderPosInfo& Pos, bool& Accept) {
  TqzTreeListColumn* column = ColumnAt(Column);
  if (!column) return;
  if (fOnDragEndHeader) fOnDragEndHeader(this, column, P, Pos, Accept);
  if (GetVisibleBandCount() != 1) return;
  if (fOnColumnMoved) fOnColumnMoved(this, column->ColIndex(), Pos.ColIndex);
  if (fOnEndDragColumn) fOnEndDragColumn(this, P.X, P.Y, column, Pos.ColIndex);
}

void TCustomqzTreeListControl::MoveBand(int FromVisible, int ToVisible) {
  if (FromVisible == ToVisible) return;
  TqzTreeListBand* from = VisibleBand(FromVisible);
  TqzTreeListBand* to = VisibleBand(ToVisible);
  if (from && to) from->SetIndex(to->Index());
}

void TCustomqzTreeListControl::ShowBandAt(int VisibleIndex, int Band) {
  if (Band < 0 || Band >= fBands->Count()) return;
  TqzTreeListBand* band = fBands->GetItem(Band);
  int newIndex = VisibleIndex;
  BeginUpdate();
  try {
    band->SetVisible(true);
    newIndex = std::max(0, VisibleIndex);
    if (fBands->GetVisibleCount() > 1) {
      if (newIndex < fBands->GetVisibleCount())
        band->SetIndex(fBands->GetAbsoluteIndex(newIndex));
      else
        band->SetIndex(fBands->Count() - 1);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (fOnShowBand) fOnShowBand(this, band, newIndex);
}

void TCustomqzTreeListControl::HideBand(int Band) {
  if (Band < 0 || Band >= fBands->Count()) return;
  TqzTreeListBand* band = fBands->GetItem(Band);
  band->SetVisible(false);
  if (fOnHideBand) fOnHideBand(this, band);
}

bool TCustomqzTreeListControl::IsBandCustomizingDisabled(int Band) {
  return Band >= 0 && Band < fBands->Count() && fBands->GetItem(Band)->DisableCustomizing();
}

void TCustomqzTreeListControl::MoveHeader(int Column, int VisibleBand, int Row, int ColIndex) {
  TqzTreeListColumn* column = ColumnAt(Column);
  if (!column) return;
  BeginUpdate();
  try {
    column->SetBandIndex(GetAbsoluteBandIndex(VisibleBand));
    column->SetRowIndex(Row);
    column->SetColIndex(ColIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (fOnHeaderMoved) fOnHeaderMoved(this, column);
}

void TCustomqzTreeListControl::ShowHeaderAt(int VisibleBand, int Row, int ColIndex, int Column) {
  TqzTreeListColumn* column = ColumnAt(Column);
  if (!column) return;
  BeginUpdate();
  try {
    column->SetBandIndex(GetAbsoluteBandIndex(VisibleBand));
    column->SetVisible(true);
    column->SetRowIndex(Row);
    column->SetColIndex(ColIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (fOnShowHeader) fOnShowHeader(this, column, VisibleBand, Row, ColIndex);
}

void TCustomqzTreeListControl::HideHeader(int Column) {
  TqzTreeListColumn* column = ColumnAt(Column);
  if (!column) return;
  column->SetVisible(false);
  if (fOnHideHeader) fOnHideHeader(this, column);
}

bool TCustomqzTreeListControl::IsHeaderCustomizingDisabled(int Column) {
  TqzTreeListColumn* column = ColumnAt(Column);
  return column && column->DisableCustomizing();
}
