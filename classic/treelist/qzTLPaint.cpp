// Painting of the tree list: the paint bracket and its brushes, the panels
// around the rows (group, band and header panels, new-item row, indicator,
// footer, filter panel), the rows with their tree decorations, cells,
// previews, row footers, focus rectangles and grid lines, and the cell
// operations that give custom drawing and the columns' editor classes their
// turn.
#include <algorithm>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/SysUtils.h"

namespace {

COLORREF Rgb(TColor Color) { return ColorToRGB(Color); }

HBRUSH Solid(TColor Color) { return CreateSolidBrush(Rgb(Color)); }

void FreeBrush(HBRUSH& Brush) {
  if (Brush) DeleteObject(Brush);
  Brush = nullptr;
}

// One-pixel lines collected during the row pass and drawn at once.
struct TGridLines {
  std::vector<TPoint> Points;
  std::vector<DWORD> Counts;
  void Reserve(size_t Lines) {
    Points.reserve(Lines * 2);
    Counts.reserve(Lines);
  }
  void Vert(int X, int Top, int Bottom) {
    if (Bottom <= Top) return;
    Points.push_back(TPoint(X, Top));
    Points.push_back(TPoint(X, Bottom));
    Counts.push_back(2);
  }
  void Horz(int Y, int Left, int Right) {
    if (Right <= Left) return;
    Points.push_back(TPoint(Left, Y));
    Points.push_back(TPoint(Right, Y));
    Counts.push_back(2);
  }
  void Draw(HDC DC, TColor Color) {
    if (Counts.empty()) return;
    HPEN pen = CreatePen(PS_SOLID, 1, Rgb(Color));
    HGDIOBJ old = SelectObject(DC, pen);
    PolyPolyline(DC, Points.data(), Counts.data(), static_cast<DWORD>(Counts.size()));
    SelectObject(DC, old);
    DeleteObject(pen);
  }
};

// Switches a clip to the scrollable area on and off, restoring the clip that
// was there before exactly.
class TScrollClip {
 public:
  TScrollClip(HDC DC, const TRect& Area, bool Needed) : fDC(DC), fArea(Area), fNeeded(Needed) {}
  ~TScrollClip() { Set(false); }
  void Set(bool On) {
    if (!fNeeded || On == fOn) return;
    if (On) {
      fSaved = SaveDC(fDC);
      IntersectClipRect(fDC, fArea.Left, fArea.Top, fArea.Right, fArea.Bottom);
    } else {
      RestoreDC(fDC, fSaved);
    }
    fOn = On;
  }

 private:
  HDC fDC;
  TRect fArea;
  bool fNeeded;
  bool fOn = false;
  int fSaved = 0;
};

// The part of the rows' width between the fixed bands, from Top to Bottom:
// scrolled cells and their grid lines are drawn inside it only.
TRect ScrollableArea(const TTreeListViewInfo& VI, int Top, int Bottom) {
  return TRect(VI.LeftFixedIndex >= 0 ? VI.LeftFixedBand.Right : VI.Rows.Left, Top,
               VI.RightFixedIndex >= 0 ? VI.RightFixedBand.Left : VI.Rows.Right, Bottom);
}

// Restores the canvas font and runs EndReadNode when a cell's drawing ends,
// also by an exception.
struct TCellScope {
  TCanvas* Canvas;
  std::unique_ptr<TFont> SavedFont;
  std::function<void()> End;
  ~TCellScope() {
    if (SavedFont) Canvas->Font()->Assign(SavedFont.get());
    if (End) End();
  }
  void SaveFont() {
    if (!SavedFont) {
      SavedFont = std::make_unique<TFont>();
      SavedFont->Assign(Canvas->Font());
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The paint bracket, brushes and colour rules
// ---------------------------------------------------------------------------

void TCustomqzTreeList::HideDragFeedback() { ++fHideDragFeedbackLock; }

void TCustomqzTreeList::ShowDragFeedback() {
  if (fHideDragFeedbackLock > 0) --fHideDragFeedbackLock;
}

bool TCustomqzTreeList::HasPaintFocus() {
  if (Focused()) return true;
  return fEditor && fEditor->HandleAllocated() && fEditor->Focused();
}

HBRUSH TCustomqzTreeList::HeaderCellBrush(int HeaderIndex) const {
  if (HeaderIndex < 0 || HeaderIndex >= static_cast<int>(fBrushes.Headers.size())) return nullptr;
  return fBrushes.Headers[static_cast<size_t>(HeaderIndex)];
}

void TCustomqzTreeList::CreatePaintBrushes(const TTreeListViewInfo& VI) {
  FreePaintBrushes();
  fBrushes.Band = Solid(fBandColor);
  fBrushes.Header = Solid(fHeaderColor);
  fBrushes.Group = Solid(fGroupNodeColor);
  fBrushes.Window = Solid(Color());
  fBrushes.Dark = fLookAndFeel == lfUltraFlat ? CreateSolidBrush(RGB(160, 160, 160)) : Solid(clBtnShadow);
  fBrushes.Highlight = Solid(fHighlightColor);
  fBrushes.TreeLine = Solid(fTreeLineColor);
  fBrushes.HideSelection = Solid(fHideSelectionColor);
  fBrushes.RowFooter = Solid(fRowFooterColor);
  fBrushes.FixedLine = Solid(fFixedBandLineColor);
  fBrushes.Headers.assign(VI.Headers.size(), nullptr);
  const COLORREF window = Rgb(Color());
  for (size_t i = 0; i < VI.Headers.size(); ++i) {
    const TColor c = GetCellColor(VI.Headers[i].AbsoluteIndex);
    if (Rgb(c) != window) fBrushes.Headers[i] = Solid(c);
  }
}

void TCustomqzTreeList::FreePaintBrushes() {
  for (HBRUSH* b : {&fBrushes.Band, &fBrushes.Header, &fBrushes.Group, &fBrushes.Window, &fBrushes.Dark,
                    &fBrushes.Highlight, &fBrushes.TreeLine, &fBrushes.HideSelection, &fBrushes.RowFooter,
                    &fBrushes.FixedLine, &fBrushes.Level})
    FreeBrush(*b);
  for (HBRUSH& b : fBrushes.Headers) FreeBrush(b);
  fBrushes.Headers.clear();
  fBrushes.LevelColor = clNone;
}

HBRUSH TCustomqzTreeList::LevelBrush(int Level) {
  if (!HasGetLevelColor()) return fBrushes.Group;
  TColor c = fGroupNodeColor;
  DoGetLevelColor(Level, c);
  if (c == fGroupNodeColor) return fBrushes.Group;
  if (!fBrushes.Level || fBrushes.LevelColor != c) {
    FreeBrush(fBrushes.Level);
    fBrushes.Level = Solid(c);
    fBrushes.LevelColor = c;
  }
  return fBrushes.Level;
}

void TCustomqzTreeList::GetCellColors(bool Selected, const TqzTreeListNode* Node, bool GroupRow, int HeaderIndex,
                                      int Column, HBRUSH& Brush, TColor& TextColor, TColor& BkColor) {
  const bool focus = HasPaintFocus();
  if ((!focus && fActiveDragObject && Node && Node == fFocusedNode) || (Selected && focus)) {
    Brush = fBrushes.Highlight;
    BkColor = fHighlightColor;
    TextColor = fHighlightTextColor;
    return;
  }
  if (Selected && !fHideSelection) {
    Brush = fBrushes.HideSelection;
    BkColor = fHideSelectionColor;
    TextColor = fHideSelectionTextColor;
    return;
  }
  if (fPaintStyle == psOutlook && Node && (Node->GetCount() > 0 || GroupRow)) {
    BkColor = fGroupNodeColor;
    Brush = fBrushes.Group;
    if (HasGetLevelColor()) {
      DoGetLevelColor(Node->GetLevel(), BkColor);
      Brush = LevelBrush(Node->GetLevel());
    }
    TextColor = fGroupNodeTextColor == clNone ? Font()->Color() : fGroupNodeTextColor;
    return;
  }
  TextColor = Column >= 0 && IsCellFontAssigned(Column) ? GetCellFont(Column)->Color() : Font()->Color();
  HBRUSH own = HeaderCellBrush(HeaderIndex);
  Brush = own ? own : fBrushes.Window;
  BkColor = own ? GetCellColor(Column) : Color();
}

bool TCustomqzTreeList::IsCellDrawnSelected(bool RowSelected, bool FocusedRow, bool FocusedColumn) {
  if (!RowSelected) return false;
  const bool multi = IsMultiSelect();
  if (IsNewItemRowActive() && !multi) return false;
  if (fHideSelection && !HasPaintFocus()) return false;
  const bool invert = IsInvertSelect();
  if (IsRowSelect()) return true;
  if (multi) {
    if (!invert || IsNewItemRowActive() || !FocusedRow) return true;
    return !FocusedColumn;
  }
  return invert ? !FocusedColumn : FocusedColumn;
}

bool TCustomqzTreeList::IsFocusRectShown() {
  if (fState == stNodeDragging) return false;
  return HasPaintFocus() ? !HasOption(aoHideFocusRect) : !fHideFocusRect;
}

void TCustomqzTreeList::DrawFocusRectByRule(HDC DC, const TRect& R) {
  if (!IsFocusRectShown()) return;
  if (HasPaintFocus())
    DrawFocusedRect(DC, R);
  else
    DrawInvertedFrame(DC, R);
}

// ---------------------------------------------------------------------------
// Paint
// ---------------------------------------------------------------------------

void TCustomqzTreeList::Paint() {
  HDC dc = Canvas()->Handle();
  HideDragFeedback();
  const int saved = SaveDC(dc);
  // Brushes, the scratch bitmap and the clip are given back on every road,
  // also when a custom-draw handler raises.
  struct Scope {
    TCustomqzTreeList* tl;
    HDC dc;
    int saved;
    ~Scope() {
      tl->FreePaintBrushes();
      tl->fDrawBitmap.reset();
      RestoreDC(dc, saved);
      tl->ShowDragFeedback();
    }
  } scope{this, dc, saved};
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  fDrawBitmap = std::make_unique<TBitmap>();
  CreatePaintBrushes(vi);
  PaintGroupPanel(vi);
  PaintBandPanel(vi);
  PaintHeaderPanel(vi);
  PaintNewItemRow(vi);
  PaintIndicator(vi);
  PaintFooter(vi);
  PaintFilterPanel(vi);
  PaintRows(vi);
}

void TCustomqzTreeList::PaintGroupPanel(const TTreeListViewInfo& VI) {
  if (VI.GroupPanel.IsEmpty() || !RectVisible(Canvas()->Handle(), VI.GroupPanel)) return;
  DrawBackground(Canvas(), VI.GroupPanel, fBrushes.Header, fBrushes.Dark);
}

void TCustomqzTreeList::PaintBandPanel(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (VI.BandPanel.IsEmpty() && VI.BandCorner.IsEmpty()) return;
  const int look = static_cast<int>(fLookAndFeel);
  if (!VI.BandCorner.IsEmpty() && RectVisible(dc, VI.BandCorner))
    DrawCornerButton(dc, VI.BandCorner, fBrushes.Band, look, fBandCornerDown);
  if (VI.BandPanel.IsEmpty()) return;
  for (const TTreeListBandInfo& b : VI.Bands) {
    if (b.BandClipRect.IsEmpty() || !RectVisible(dc, b.BandClipRect)) continue;
    String text;
    GetVisibleBandCaption(b.Index, text);
    TAlignment alignment = GetVisibleBandAlignment(b.Index);
    HBRUSH brush = fBrushes.Band;
    bool done = false;
    TCellScope scope{Canvas(), nullptr, nullptr};
    Canvas()->Font()->Assign(fBandFont.get());
    int clipSaved = 0;
    if (HasCustomDrawBand()) {
      scope.SaveFont();
      if (b.BandClipRect != b.BandRect) {
        clipSaved = SaveDC(dc);
        IntersectClipRect(dc, b.BandClipRect.Left, b.BandClipRect.Top, b.BandClipRect.Right, b.BandClipRect.Bottom);
      }
      TColor color = fBandColor;
      try {
        DoCustomDrawBand(b.Index, Canvas(), b.BandRect, b.BandClipRect, text, color, Canvas()->Font(), alignment,
                         done);
      } catch (...) {
        if (clipSaved) RestoreDC(dc, clipSaved);
        throw;
      }
      if (clipSaved) RestoreDC(dc, clipSaved);
      if (color != fBandColor) {
        Canvas()->Brush()->SetColor(color);
        brush = Canvas()->Brush()->Handle();
      }
    }
    if (done) continue;
    SelectObject(dc, Canvas()->Font()->Handle());
    SetTextColor(dc, Rgb(Canvas()->Font()->Color()));
    const bool pressed = fState == stBandPressed && fPressedBandDown && fPressedBand == b.Index;
    DrawHeaderBuffered(dc, b.BandRect, b.BandClipRect, 0, look, 0, nullptr, csNone, alignment, Metrics().fBandRowCount > 1,
                       pressed, text, fDrawBitmap.get(), brush);
  }
  if (VI.LeftFixedIndex >= 0)
    FillRect(dc,
             TRect(VI.LeftFixedBand.Right - fFixedBandLineWidth, VI.LeftFixedBand.Top, VI.LeftFixedBand.Right,
                   VI.LeftFixedBand.Bottom),
             fBrushes.FixedLine);
  if (VI.RightFixedIndex >= 0)
    FillRect(dc,
             TRect(VI.RightFixedBand.Left, VI.RightFixedBand.Top, VI.RightFixedBand.Left + fFixedBandLineWidth,
                   VI.RightFixedBand.Bottom),
             fBrushes.FixedLine);
}

void TCustomqzTreeList::PaintHeaderPanel(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  const int look = static_cast<int>(fLookAndFeel);
  if (!VI.HeaderCorner.IsEmpty() && RectVisible(dc, VI.HeaderCorner))
    DrawCornerButton(dc, VI.HeaderCorner, fBrushes.Header, look, fHeaderCornerDown);
  if (VI.HeaderPanel.IsEmpty()) return;
  for (const TTreeListHeaderInfo& h : VI.Headers) {
    if (!h.FillerRect.IsEmpty() && RectVisible(dc, h.FillerRect)) FillRect(dc, h.FillerRect, fBrushes.Dark);
    if (h.HeaderClipRect.IsEmpty() || !RectVisible(dc, h.HeaderClipRect)) continue;
    const int column = h.AbsoluteIndex;
    TAlignment alignment = GetHeaderAlignment(column);
    TBitmap* glyph = HasHeaderGlyph(column) ? GetHeaderGlyph(column) : nullptr;
    String text;
    GetHeaderCaption(column, text);
    TqzTreeListColumnSort sort = GetHeaderSorted(column);
    const int dropDown = GetHeaderButtonState(column);
    HBRUSH brush = fBrushes.Header;
    bool done = false;
    TCellScope scope{Canvas(), nullptr, nullptr};
    Canvas()->Font()->Assign(fHeaderFont.get());
    if (HasCustomDrawHeader(column)) {
      scope.SaveFont();
      int clipSaved = 0;
      if (h.HeaderClipRect != h.HeaderRect) {
        clipSaved = SaveDC(dc);
        IntersectClipRect(dc, h.HeaderClipRect.Left, h.HeaderClipRect.Top, h.HeaderClipRect.Right,
                          h.HeaderClipRect.Bottom);
      }
      TColor color = fHeaderColor;
      try {
        DoCustomDrawHeader(column, Canvas(), h.HeaderRect, text, color, Canvas()->Font(), alignment, sort, done);
      } catch (...) {
        if (clipSaved) RestoreDC(dc, clipSaved);
        throw;
      }
      if (clipSaved) RestoreDC(dc, clipSaved);
      if (color != fHeaderColor) {
        Canvas()->Brush()->SetColor(color);
        brush = Canvas()->Brush()->Handle();
      }
    }
    if (done) continue;
    SelectObject(dc, Canvas()->Font()->Handle());
    SetTextColor(dc, Rgb(Canvas()->Font()->Color()));
    const int edge = h.First && h.Last ? 0 : h.First ? 2 : h.Last ? 1 : 3;
    const bool pressed = fState == stHeaderPressed && fPressedHeaderDown && fPressedHeader == column;
    DrawHeaderBuffered(dc, h.HeaderRect, h.HeaderClipRect, dropDown, look, edge, glyph, sort, alignment,
                       h.RowCount > 1 || Metrics().fHeaderLinesPerRow > 1, pressed, text, fDrawBitmap.get(), brush);
  }
  for (const TTreeListEmptyBandInfo& e : VI.EmptyBands)
    if (!e.EmptyRect.IsEmpty() && RectVisible(dc, e.EmptyRect)) FillRect(dc, e.EmptyRect, fBrushes.Dark);
}

void TCustomqzTreeList::PaintNewItemRow(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (VI.NewItemRow.IsEmpty() || !RectVisible(dc, VI.NewItemRow)) return;
  const int look = static_cast<int>(fLookAndFeel);
  const int shift = VI.LeftFixedIndex < 0 ? fLeftCoord : 0;
  TRect strip(VI.Rows.Left - shift, VI.NewItemRow.Bottom - Metrics().fNewItemRowGap, VI.Rows.Left - shift + GetBandsWidth(),
              VI.NewItemRow.Bottom);
  if (VI.LeftFixedIndex >= 0) strip.Left = VI.Rows.Left;
  if (VI.RightFixedIndex >= 0) strip.Right = std::min(strip.Right, VI.Rows.Right);
  if (Metrics().fNewItemRowGap > 0) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, VI.NewItemRow.Left, VI.NewItemRow.Top, VI.NewItemRow.Right, VI.NewItemRow.Bottom);
    DrawHeaderFrame(dc, strip, fBrushes.Header, look == 0 ? 0 : 1, 0, false);
    RestoreDC(dc, saved);
  }
  if (Metrics().fIndicatorColumnWidth > 0) {
    const TRect ind(VI.NewItemRow.Left, VI.NewItemRow.Top, VI.NewItemRow.Left + Metrics().fIndicatorColumnWidth,
                    VI.NewItemRow.Bottom);
    DrawIndicatorCell(dc, ind, ind, look, 3, fDrawBitmap.get(), fBrushes.Header);
  }
  const bool focusedRow = IsNewItemRowActive();
  const bool grid = fShowGrid && fShowPreviewGrid;
  const int focusedColumn = GetFocusedAbsoluteColumn();
  SelectObject(dc, Font()->Handle());
  Canvas()->Font()->Assign(Font());
  TGridLines lines;
  TRect rowPart;
  // A scrolled cell stays out of the fixed bands beside it, as in the rows.
  const TRect scrollArea = ScrollableArea(VI, VI.NewItemRow.Top, VI.NewItemRow.Bottom);
  TScrollClip clip(dc, scrollArea, fLeftCoord != 0 || VI.LeftFixedIndex >= 0 || VI.RightFixedIndex >= 0);
  for (size_t i = 0; i < VI.Headers.size(); ++i) {
    const TTreeListHeaderInfo& h = VI.Headers[i];
    const bool scrolled = h.BandIndex != VI.LeftFixedIndex && h.BandIndex != VI.RightFixedIndex;
    clip.Set(scrolled);
    const int top = VI.NewItemRow.Top + Metrics().fCurrentRowHeight * h.RowIndex;
    TRect cell(h.HeaderRect.Left, top, h.HeaderRect.Right, top + Metrics().fCurrentRowHeight * h.RowCount - (grid ? 1 : 0));
    cell.Right -= GridRightCut(VI, h);
    UnionRect(rowPart, rowPart, cell);
    if (!RectVisible(dc, cell)) continue;
    const bool isFocusedColumn = h.AbsoluteIndex == focusedColumn;
    bool selected = false;
    if (focusedRow) {
      const bool invert = IsInvertSelect();
      selected = IsRowSelect() || (IsMultiSelect() && !invert) || (isFocusedColumn ? !invert : invert);
      if (fHideSelection && !HasPaintFocus()) selected = false;
    }
    HBRUSH brush;
    TColor text, bk;
    GetCellColors(selected, fFocusedNode, false, static_cast<int>(i), h.AbsoluteIndex, brush, text, bk);
    HBRUSH cellBrush = HeaderCellBrush(static_cast<int>(i));
    const TColor cellColor = cellBrush ? GetCellColor(h.AbsoluteIndex) : Color();
    if (!cellBrush) cellBrush = fBrushes.Window;
    SetTextColor(dc, Rgb(text));
    SetBkColor(dc, Rgb(bk));
    DrawEditorCell(Canvas(), cell, fDrawBitmap.get(), fFocusedNode, h.AbsoluteIndex, selected,
                   focusedRow && isFocusedColumn, bk, text, brush, h.RowCount > 1 || h.MultiLine, 2, h.FirstOfAll,
                   h.LastOfBandRow, cellColor, cellBrush);
    if (focusedRow && isFocusedColumn && selected && !IsRowSelect() && !IsInvertSelect())
      DrawFocusRectByRule(dc, cell);
    if (grid && GridRightCut(VI, h) > 0 && (!scrolled || (cell.Right >= scrollArea.Left && cell.Right < scrollArea.Right)))
      lines.Vert(cell.Right, cell.Top, cell.Bottom + 1);
  }
  clip.Set(false);
  if (focusedRow && (IsRowSelect() || IsInvertSelect()) && !rowPart.IsEmpty()) {
    TRect r = rowPart;
    if (fShowGrid) --r.Right;
    DrawFocusRectByRule(dc, r);
  }
  for (const TTreeListEmptyBandInfo& e : VI.EmptyBands)
    FillRect(dc, TRect(e.EmptyRect.Left, VI.NewItemRow.Top, e.EmptyRect.Right, VI.NewItemRow.Bottom - Metrics().fNewItemRowGap),
             fBrushes.Window);
  if (fShowGrid) lines.Vert(VI.DataRight, VI.NewItemRow.Top, VI.NewItemRow.Bottom - Metrics().fNewItemRowGap);
  lines.Draw(dc, GetGridLineColor());
}

void TCustomqzTreeList::PaintIndicator(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (VI.Indicator.IsEmpty()) return;
  const int look = static_cast<int>(fLookAndFeel);
  int y = VI.Rows.Top;
  for (const TTreeListRowInfo& row : VI.RowInfos) {
    TRect cell(VI.Indicator.Left, y, VI.Indicator.Right, y + row.RowHeight);
    y += row.RowHeight;
    if (!VI.Footer.IsEmpty()) cell.Bottom = std::min(cell.Bottom, VI.Footer.Top);
    if (cell.IsEmpty() || !RectVisible(dc, cell)) continue;
    DrawIndicatorCell(dc, cell, cell, look, row.IndicatorKind, fDrawBitmap.get(), fBrushes.Header);
  }
  ExcludeClipRect(dc, VI.Indicator.Left, VI.Indicator.Top, VI.Indicator.Right, VI.Indicator.Bottom);
}

void TCustomqzTreeList::PaintFooter(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (VI.Footer.IsEmpty() || !RectVisible(dc, VI.Footer)) return;
  const int look = static_cast<int>(fLookAndFeel);
  const int widen = look == 0 ? 2 : 1;
  TRect r = VI.Footer;
  if (VI.LeftFixedIndex < 0 && fLeftCoord != 0) r.Left -= widen;
  if (VI.RightFixedIndex < 0 && VI.Rows.Left + GetBandsWidth() - fLeftCoord > VI.Footer.Right) r.Right += widen;
  if (look != 0) {
    TRect top = r;
    DrawEdge(dc, top, BDR_SUNKENOUTER, BF_TOP);
    ++r.Top;
    if (look == 2)
      FillRect(dc, r, fBrushes.Header);
    else
      DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  } else {
    HBRUSH frame = Solid(clWindowFrame);
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    InflateRect(r, -1, -1);
    --r.Left;
    DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }
  InflateRect(r, -1, -1);
  FillRect(dc, r, fBrushes.Header);
  const int innerTop = r.Top;

  SelectObject(dc, Font()->Handle());
  Canvas()->Font()->Assign(Font());
  const TRect scrollArea = ScrollableArea(VI, VI.Footer.Top, VI.Footer.Bottom);
  TScrollClip clip(dc, scrollArea, fLeftCoord != 0 || VI.LeftFixedIndex >= 0 || VI.RightFixedIndex >= 0);
  const int lastBand = GetVisibleBandCount() - 1;
  for (const TTreeListHeaderInfo& h : VI.Headers) {
    clip.Set(h.BandIndex != VI.LeftFixedIndex && h.BandIndex != VI.RightFixedIndex);
    TRect cell(std::max(h.HeaderRect.Left, h.BandIndex == 0 ? VI.Rows.Left : h.HeaderRect.Left),
               innerTop + Metrics().fFooterRowPitch * h.RowIndex, h.HeaderRect.Right,
               innerTop + Metrics().fFooterRowPitch * (h.RowIndex + h.RowCount));
    InflateRect(cell, -1, -1);
    if (h.BandIndex == 0 && h.First && h.RowIndex == 0) ++cell.Left;
    if (h.Last && h.BandIndex == lastBand) cell.Right -= 2;
    if (cell.IsEmpty() || !RectVisible(dc, cell) || !IsExistFooterCell(h.AbsoluteIndex)) continue;
    DrawFooterCellFrame(dc, cell, look);
    InflateRect(cell, -1, -1);
    SetBkColor(dc, Rgb(fHeaderColor));
    SetTextColor(dc, Rgb(Font()->Color()));
    DrawCell(Canvas(), cell, fDrawBitmap.get(), nullptr, h.AbsoluteIndex, -1, false, false, fHeaderColor,
             fBrushes.Header, h.RowCount > 1, 1, h.FirstOfAll, h.LastOfBandRow);
  }
  clip.Set(false);
  ExcludeClipRect(dc, VI.Footer.Left, VI.Footer.Top, VI.Footer.Right, VI.Footer.Bottom);
}

void TCustomqzTreeList::PaintFilterPanel(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (VI.FilterPanel.IsEmpty() || !RectVisible(dc, VI.FilterPanel)) return;
  String text;
  GetFilterText(text);
  const bool filtered = HasFilterCriteria();
  TRect r = VI.FilterPanel;
  InflateRect(r, -2, -2);
  const TRect textRect(r.Left + (filtered ? 18 : 0), r.Top, r.Right, r.Bottom);
  const TColor dark = fLookAndFeel == lfUltraFlat ? TColor(RGB(160, 160, 160)) : clBtnShadow;
  FillRect(dc, VI.FilterPanel, fBrushes.Dark);
  DrawCellText(dc, text, static_cast<Integer>(Utf8Length(text)), VI.FilterPanel, textRect,
               qzdtLeft | qzdtVCenter, fBrushes.Dark, Font()->Handle(), Rgb(dark), Rgb(clBtnHighlight), nullptr);
  if (filtered) {
    const int top = VI.FilterPanel.Top + (VI.FilterPanel.Height() - 11) / 2;
    DrawFilterCloseButton(dc, TRect(VI.FilterPanel.Left + 3, top, VI.FilterPanel.Left + 15, top + 11),
                          fFilterCloseHot && !fFilterCloseDown, fFilterCloseHot && fFilterCloseDown);
  }
  ExcludeClipRect(dc, VI.FilterPanel.Left, VI.FilterPanel.Top, VI.FilterPanel.Right, VI.FilterPanel.Bottom);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

int TCustomqzTreeList::GridRightCut(const TTreeListViewInfo& VI, const TTreeListHeaderInfo& H) {
  if (fShowGrid && fShowPreviewGrid) {
    // A fixed band's separator stands right of the last cells before it.
    const bool besideFixedLine = H.Last && ((VI.LeftFixedIndex >= 0 && H.BandIndex == VI.LeftFixedIndex) ||
                                            (VI.RightFixedIndex > 0 && H.BandIndex == VI.RightFixedIndex - 1));
    return besideFixedLine ? 0 : 1;
  }
  return fShowGrid && H.Last && H.BandIndex == GetVisibleBandCount() - 1 ? 1 : 0;
}

int TCustomqzTreeList::GridLineStart(const TTreeListViewInfo& VI, int Row) {
  const TTreeListRowInfo& row = VI.RowInfos[static_cast<size_t>(Row)];
  const TqzTreeListNode* node = row.Node;
  const int v = node->GetLevel();
  const bool children = node->GetCount() > 0;
  int s;
  if (fPaintStyle == psOutlook && children && !fShowGrid) {
    s = v * Metrics().fLevelIndent;
  } else {
    s = v * Metrics().fLevelIndent;
    if (children && node->Expanded())
      s += Metrics().fLevelIndent - 1;
    else if (!children && node->IsLast())
      s -= Metrics().fLevelIndent;
    if (Row + 1 < VI.RowCount()) {
      const int w = VI.RowInfos[static_cast<size_t>(Row + 1)].Node->GetLevel();
      if (w < v) s = w * Metrics().fLevelIndent;
    }
    if (node == GetLastVisibleNode()) s = 0;
  }
  if (!fShowRoot) s -= Metrics().fLevelIndent;
  return std::max(0, std::min(s, VI.TreeWidth));
}

void TCustomqzTreeList::PaintRows(const TTreeListViewInfo& VI) {
  HDC dc = Canvas()->Handle();
  if (!VI.EmptyRight.IsEmpty() && RectVisible(dc, VI.EmptyRight)) FillRect(dc, VI.EmptyRight, fBrushes.Window);
  if (!VI.EmptyBottom.IsEmpty() && RectVisible(dc, VI.EmptyBottom)) FillRect(dc, VI.EmptyBottom, fBrushes.Window);
  if (VI.Rows.IsEmpty() || !RectVisible(dc, VI.Rows) || VI.RowInfos.empty()) return;

  const int LI = Metrics().fLevelIndent;
  const bool standard = fPaintStyle == psStandard;
  const int shift = VI.LeftFixedIndex < 0 ? fLeftCoord : 0;
  const int treeLeft = VI.Rows.Left - shift - (fShowRoot ? 0 : LI);
  const int treeRight = VI.Rows.Left + VI.TreeWidth - shift;
  const int gridW = VI.GridLineWidth;
  auto hasButton = [&](const TqzTreeListNode* n) { return n->GetCount() > 0 || n->HasChildren(); };
  // The part of a level slot's height that lies beside the node: row
  // footers of the levels above the slot run under it.
  auto slotBottom = [&](const TTreeListRowInfo& row, int y, int Slot) {
    return y + row.RowHeight - row.FooterHeight + CountRowFootersBelow(row.Node, Slot - 1) * Metrics().fRowFooterSize;
  };

  // Pass 1: tree indentation, lines, buttons and images.
  {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, VI.Rows.Left, VI.Rows.Top, std::max(VI.Rows.Left, treeRight), VI.Rows.Bottom);
    HBRUSH lineBrush = fBrushes.TreeLine;
    COLORREF oldBk = 0, oldText = 0;
    const bool dotted = standard && fShowLines && fTreeLineStyle == tlDot && qzCheckerBrush();
    if (dotted) {
      lineBrush = qzCheckerBrush();
      COLORREF bk = Rgb(Color()), text = Rgb(fTreeLineColor);
      if (((VI.Rows.Left + VI.Rows.Top) & 1) != 0) std::swap(bk, text);
      oldBk = SetBkColor(dc, bk);
      oldText = SetTextColor(dc, text);
    }
    TCanvas* canvas = Canvas();
    int y = VI.Rows.Top;
    for (int i = 0; i < VI.RowCount(); ++i) {
      const TTreeListRowInfo& row = VI.RowInfos[static_cast<size_t>(i)];
      TqzTreeListNode* node = row.Node;
      const int H = row.RowHeight;
      const int top = y;
      y += H;
      if (!RectVisible(dc, TRect(VI.Rows.Left, top, treeRight, top + H))) continue;
      BeginReadNode(node);
      struct End {
        TCustomqzTreeList* tl;
        TqzTreeListNode* n;
        ~End() { tl->EndReadNode(n); }
      } end{this, node};
      const int v = node->GetLevel();
      const bool children = node->GetCount() > 0;
      const int O = !standard && !fShowGrid && children ? 1 : 0;
      const int slots = children || standard ? v + 1 : v;
      for (int k = 0; k < slots; ++k) {
        const int x = treeLeft + k * LI;
        TRect slot(x, top + (k == slots - 1 ? O : 0), x + LI - 1 + (!fShowGrid && standard ? 1 : 0),
                   slotBottom(row, top, k));
        HBRUSH b = fBrushes.Window;
        if (!standard) {
          const int own = children ? v : v - 1;
          b = HasGetLevelColor() && k <= own ? LevelBrush(k) : fBrushes.Group;
        }
        FillRect(dc, slot, b);
      }
      const int x = treeLeft + v * LI;  // the node's own slot
      const int m = top + (H - row.FooterHeight) / 2;
      const int c = x + LI / 2 - 1;
      const bool button = fShowButtons && hasButton(node);
      if (standard && fShowLines) {
        auto rect = [&](int l, int t, int r, int b) {
          if (r > l && b > t) FillRect(dc, TRect(l, t, r, b), lineBrush);
        };
        const int rowBottom = top + H - row.FooterHeight;
        rect(button ? c + 5 : c, m, x + LI - 1, m + 1);
        const bool firstOfTree = node == GetFirstNode();
        const bool last = node->IsLast();
        if (button) {
          if (!firstOfTree) rect(c, top, c + 1, m - 5 + 1);
          if (!last) rect(c, m + 5, c + 1, rowBottom);
        } else {
          int lineTop = firstOfTree ? m : top;
          if (i > 0 && fImages && node->Parent() && node->Parent()->GetFirstChild() == node &&
              VI.RowInfos[static_cast<size_t>(i - 1)].Node == node->Parent())
            lineTop -= (VI.RowInfos[static_cast<size_t>(i - 1)].RowHeight - Metrics().fImageSize.cy) / 2;
          rect(c, lineTop, c + 1, last ? m + 1 : rowBottom);
        }
        int k = v - 1;
        for (const TqzTreeListNode* a = node->Parent(); a; a = a->Parent(), --k)
          if (!a->IsLast()) {
            const int ac = treeLeft + k * LI + LI / 2 - 1;
            rect(ac, top, ac + 1, slotBottom(row, top, k));
          }
      }
      if (children && (!standard || !fShowGrid)) {
        HBRUSH b = standard ? fBrushes.Window : (HasGetLevelColor() ? LevelBrush(v) : fBrushes.Group);
        FillRect(dc, TRect(x + LI - 1, top + O, x + LI, top + H - row.FooterHeight - gridW), b);
      }
      if (button) {
        const bool plus = !node->Expanded();
        const TRect slotRect(x, top + O, x + LI, top + H - row.FooterHeight);
        if (standard) {
          if (dotted) {
            // The box draws with solid colours; the pattern's colours stay set.
            const COLORREF bk = SetBkColor(dc, oldBk), tx = SetTextColor(dc, oldText);
            DrawTreeButton(canvas, slotRect, m, plus);
            SetBkColor(dc, bk);
            SetTextColor(dc, tx);
          } else {
            DrawTreeButton(canvas, slotRect, m, plus);
          }
        } else if (fLookAndFeel == lfUltraFlat) {
          DrawBoxButton(dc, slotRect, plus);
        } else {
          DrawButtonBitmap(canvas, slotRect, plus);
        }
      }
      int imagesLeft = 0, textLeft = 0;
      GetTreeIndents(node, imagesLeft, textLeft);
      int ix = VI.Rows.Left - shift + imagesLeft;
      const int imgBottom = top + H - row.FooterHeight - gridW;
      HBRUSH indentBrush = standard ? fBrushes.Window : (HasGetLevelColor() ? LevelBrush(v) : fBrushes.Group);
      if (!standard && !children) indentBrush = fBrushes.Window;
      const int state = fStateImages ? GetStateIndex(node) : -1;
      if (state != -1) {
        const TRect r(ix, top + O, ix + Metrics().fStateImageSize.cx, imgBottom);
        FillRect(dc, r, indentBrush);
        DrawImageCentered(canvas, r, fStateImages, state);
        ix += Metrics().fStateImageSize.cx;
      }
      if (fImages && Metrics().fImageSize.cx > 0) {
        const TRect r(ix, top + O, ix + Metrics().fImageSize.cx, imgBottom);
        FillRect(dc, r, indentBrush);
        const int index = row.Selected ? GetSelectedIndex(node) : GetImageIndex(node);
        if (index != -1) DrawImageCentered(canvas, r, fImages, index);
      }
    }
    if (dotted) {
      SetBkColor(dc, oldBk);
      SetTextColor(dc, oldText);
    }
    RestoreDC(dc, saved);
  }

  // Pass 2: cells, previews, row footers, focus and grid lines.
  SelectObject(dc, Font()->Handle());
  Canvas()->Font()->Assign(Font());
  const TRect scrollArea = ScrollableArea(VI, VI.Rows.Top, VI.Rows.Bottom);
  const bool overflow =
      fLeftCoord != 0 || ((VI.LeftFixedIndex >= 0 || VI.RightFixedIndex >= 0) &&
                          GetScrollableBandsWidth() > scrollArea.Width());
  TScrollClip clip(dc, scrollArea, overflow);
  const bool gridAndPreview = fShowGrid && fShowPreviewGrid;
  const int lastBand = GetVisibleBandCount() - 1;
  const int focusedColumn = GetFocusedAbsoluteColumn();
  const bool newItemActive = IsNewItemRowActive();
  const bool multi = IsMultiSelect();
  const bool rowSelect = IsRowSelect();
  const bool invert = IsInvertSelect();
  const int dataEnd = VI.RightFixedIndex >= 0 ? std::min(VI.DataRight + 1, VI.Rows.Right) : VI.DataRight + 1;
  TGridLines lines;
  lines.Reserve(static_cast<size_t>(VI.RowCount()) * (VI.Headers.size() + VI.EmptyBands.size() + 8));
  auto isScrollable = [&](int Band) { return Band != VI.LeftFixedIndex && Band != VI.RightFixedIndex; };
  auto addVert = [&](int Band, int X, int Top, int Bottom) {
    if (overflow && isScrollable(Band) && (X < scrollArea.Left || X >= scrollArea.Right)) return;
    lines.Vert(X, Top, Bottom);
  };
  // The lines are drawn after the clip is off: a scrolled one is cut here.
  auto addHorz = [&](int Band, int Y, int Left, int Right) {
    if (overflow && isScrollable(Band)) {
      Left = std::max(Left, scrollArea.Left);
      Right = std::min(Right, scrollArea.Right);
    }
    lines.Horz(Y, Left, Right);
  };
  int y = VI.Rows.Top;
  for (int i = 0; i < VI.RowCount(); ++i) {
    const TTreeListRowInfo& row = VI.RowInfos[static_cast<size_t>(i)];
    TqzTreeListNode* node = row.Node;
    const int H = row.RowHeight;
    const int top = y;
    y += H;
    const bool children = node->GetCount() > 0;
    const int O = !standard && !fShowGrid && children ? 1 : 0;
    const bool focusedRow = node == fFocusedNode;
    const bool rowSelected = row.Selected && !(newItemActive && !multi);
    int imagesLeft = 0, textLeft = 0;
    GetTreeIndents(node, imagesLeft, textLeft);
    const int textStart = VI.Rows.Left - shift + std::min(textLeft, VI.TreeWidth);
    const int rowBottom = top + H - row.FooterHeight;  // above the row footers
    const bool visible = RectVisible(dc, TRect(VI.Rows.Left, top, VI.Rows.Right, top + H));
    if (visible) {
      BeginReadNode(node);
      struct End {
        TCustomqzTreeList* tl;
        TqzTreeListNode* n;
        ~End() { tl->EndReadNode(n); }
      } end{this, node};
      if (row.GroupRow) {
        clip.Set(false);
        TRect cell(textStart, top + O, dataEnd, rowBottom - gridW);
        if (VI.RightFixedIndex >= 0) cell.Right = std::min(cell.Right, VI.RightFixedBand.Left);
        HBRUSH brush;
        TColor text, bk;
        GetCellColors(rowSelected, node, true, -1, -1, brush, text, bk);
        SetTextColor(dc, Rgb(text));
        SetBkColor(dc, Rgb(bk));
        const int column = VI.Headers.empty() ? -1 : VI.Headers.front().AbsoluteIndex;
        DrawCell(Canvas(), cell, fDrawBitmap.get(), node, column, -1, rowSelected, focusedRow, bk, brush, false, 3,
                 true, true);
        if (!newItemActive && focusedRow) DrawFocusRectByRule(dc, cell);
      } else {
        const int previewH = row.PreviewLineCount > 0
                                 ? row.PreviewLineCount * Metrics().fPreviewLineHeight + 2 + (gridAndPreview ? 1 : 0)
                                 : 0;
        const int cellsBottom = rowBottom - previewH - (row.PreviewLineCount > 0 ? gridW : 0);
        clip.Set(false);
        if (VI.LeftFixedIndex >= 0)
          FillRect(dc,
                   TRect(VI.LeftFixedBand.Right - fFixedBandLineWidth, top, VI.LeftFixedBand.Right, cellsBottom),
                   fBrushes.FixedLine);
        if (VI.RightFixedIndex >= 0)
          FillRect(dc,
                   TRect(VI.RightFixedBand.Left, top, VI.RightFixedBand.Left + fFixedBandLineWidth, cellsBottom),
                   fBrushes.FixedLine);
        for (size_t hi = 0; hi < VI.Headers.size(); ++hi) {
          const TTreeListHeaderInfo& h = VI.Headers[hi];
          clip.Set(isScrollable(h.BandIndex));
          TRect cell(h.HeaderRect.Left, top + Metrics().fCurrentRowHeight * h.RowIndex + O, h.HeaderRect.Right, 0);
          if (h.BandIndex == 0 && cell.Left < textStart) cell.Left = textStart;
          cell.Bottom = cell.Top + Metrics().fCurrentRowHeight * h.RowCount;
          if (Metrics().fHeaderPanelRowCount == 1) cell.Bottom = cellsBottom;
          cell.Right -= GridRightCut(VI, h);
          if (gridAndPreview && (Metrics().fHeaderPanelRowCount > 1 || row.PreviewLineCount == 0)) cell.Bottom -= 1;
          const bool isFocusedColumn = h.AbsoluteIndex == focusedColumn;
          if (!cell.IsEmpty() && RectVisible(dc, cell)) {
            const bool selected = IsCellDrawnSelected(row.Selected, focusedRow, isFocusedColumn);
            HBRUSH brush;
            TColor text, bk;
            GetCellColors(selected, node, false, static_cast<int>(hi), h.AbsoluteIndex, brush, text, bk);
            HBRUSH cellBrush = HeaderCellBrush(static_cast<int>(hi));
            const TColor cellColor = cellBrush ? GetCellColor(h.AbsoluteIndex) : Color();
            if (!cellBrush) cellBrush = fBrushes.Window;
            const bool focusedCell = focusedRow && (invert || rowSelect || isFocusedColumn);
            const bool multiLine = h.RowCount > 1 || row.LineCount > 1 || h.MultiLine;
            SetTextColor(dc, Rgb(text));
            SetBkColor(dc, Rgb(bk));
            DrawEditorCell(Canvas(), cell, fDrawBitmap.get(), node, h.AbsoluteIndex, selected, focusedCell, bk, text,
                           brush, multiLine, 0, h.FirstOfAll, h.LastOfBandRow, cellColor, cellBrush);
            if (!newItemActive && !rowSelect && !invert && focusedRow && isFocusedColumn)
              DrawFocusRectByRule(dc, cell);
          }
          if (Metrics().fHeaderPanelRowCount > 1 && h.RowIndex + h.RowCount < Metrics().fHeaderPanelRowCount &&
              h.RowIndex + h.RowCount >= GetHeaderRowCount(h.BandIndex)) {
            const TRect filler(cell.Left, cell.Bottom + (gridAndPreview ? 1 : 0), cell.Right + (gridAndPreview ? 1 : 0),
                               cellsBottom);
            HBRUSH brush;
            TColor text, bk;
            GetCellColors(IsCellDrawnSelected(row.Selected, focusedRow, false), node, false, static_cast<int>(hi),
                          h.AbsoluteIndex, brush, text, bk);
            if (!filler.IsEmpty()) FillRect(dc, filler, brush);
          }
          if (gridAndPreview) {
            if (GridRightCut(VI, h) > 0) addVert(h.BandIndex, cell.Right, cell.Top, cell.Bottom + 1);
            if (Metrics().fHeaderPanelRowCount > 1) addHorz(h.BandIndex, cell.Bottom, cell.Left, cell.Right + 1);
          }
        }
        clip.Set(false);
        for (const TTreeListEmptyBandInfo& e : VI.EmptyBands) {
          HBRUSH brush;
          TColor text, bk;
          GetCellColors(IsCellDrawnSelected(row.Selected, focusedRow, false), node, false, -1, -1, brush, text, bk);
          FillRect(dc, TRect(e.EmptyRect.Left, top, e.EmptyRect.Right, cellsBottom), brush);
          if (gridAndPreview) lines.Vert(e.EmptyRect.Right - 1, top, cellsBottom);
        }
        if (row.PreviewLineCount > 0) {
          const TRect preview(textStart, rowBottom - gridW - (previewH - (gridAndPreview ? 1 : 0)), dataEnd,
                              rowBottom - gridW);
          const bool selected = rowSelected && (rowSelect || invert || multi) &&
                                (!fHideSelection || HasPaintFocus());
          HBRUSH brush;
          TColor text, bk;
          GetCellColors(selected, node, false, -1, -1, brush, text, bk);
          if (RectVisible(dc, preview)) {
            SetTextColor(dc, Rgb(text));
            SetBkColor(dc, Rgb(bk));
            DrawPreview(Canvas(), preview, fDrawBitmap.get(), node, bk, text, brush, selected);
          }
          if (gridAndPreview) lines.Horz(preview.Top - 1, textStart, dataEnd);
        }
      }
      // Row footers.
      const int grid = fShowGrid ? 1 : 0;
      for (int j = 0; j < row.FooterCount; ++j) {
        const TRect f = GetRowFooterRect(node, j, rowBottom, grid, VI);
        if (gridAndPreview) lines.Horz(f.Top, f.Left, f.Right);
        if (!RectVisible(dc, f)) continue;
        FillRect(dc, f, fBrushes.RowFooter);
        const int level = GetRowFooterLevel(node, j);
        const int levelText = VI.Rows.Left - shift + (level + 1) * LI + (fShowRoot ? 0 : -LI);
        for (const TTreeListHeaderInfo& h : VI.Headers) {
          clip.Set(isScrollable(h.BandIndex));
          TRect cell(h.HeaderRect.Left, f.Top + Metrics().fFooterRowPitch * h.RowIndex, h.HeaderRect.Right,
                     f.Top + Metrics().fFooterRowPitch * (h.RowIndex + h.RowCount));
          if (h.BandIndex == 0 && cell.Left < levelText) cell.Left = levelText;
          InflateRect(cell, -1, -1);
          if (h.BandIndex == 0 && h.First) ++cell.Left;
          if (h.Last && h.BandIndex == lastBand) cell.Right -= 2;
          if (cell.IsEmpty() || !IsExistRowFooterCell(node, h.AbsoluteIndex, j)) continue;
          DrawFooterCellFrame(dc, cell, static_cast<int>(fLookAndFeel));
          InflateRect(cell, -1, -1);
          SetBkColor(dc, Rgb(fRowFooterColor));
          SetTextColor(dc, Rgb(fRowFooterTextColor));
          DrawCell(Canvas(), cell, fDrawBitmap.get(), node, h.AbsoluteIndex, j, false, false, fRowFooterColor,
                   fBrushes.RowFooter, h.RowCount > 1, 1, h.FirstOfAll, h.LastOfBandRow);
        }
        clip.Set(false);
      }
      // The row's focus rectangle.
      if (!row.GroupRow && !newItemActive && (rowSelect || invert) && focusedRow) {
        const TRect r(textStart, top + O, dataEnd - (fShowGrid ? 1 : 0), rowBottom - gridW);
        DrawFocusRectByRule(dc, r);
      }
    }
    // Indentation grid lines and the line under the row.
    if (fShowGrid || !standard) {
      const int v = node->GetLevel();
      const int count = standard ? (fShowGrid ? v + 1 : 0) : (children ? v + 1 : v);
      for (int k = 0; k < count; ++k) {
        const int x = treeLeft + (k + 1) * LI - 1;
        if (x < VI.Rows.Left || x >= treeRight) continue;
        lines.Vert(x, top, slotBottom(row, top, k));
      }
    }
    if (fShowGrid || (!standard && children)) {
      const int s = GridLineStart(VI, i);
      const int left = VI.Rows.Left + s - shift;
      const int right = VI.DataRight + (fShowGrid ? 0 : 1) + 1;
      const int width = fShowGrid ? gridW : 1;
      const bool interrupt = row.PreviewLineCount == 0 && row.FooterCount == 0;
      for (int k = 0; k < width; ++k) {
        const int ly = rowBottom - width + k;
        if (!standard && children && !fShowGrid && k != width - 1) continue;
        if (interrupt && VI.LeftFixedIndex >= 0) {
          lines.Horz(ly, std::max(left, VI.Rows.Left), VI.LeftFixedBand.Right - fFixedBandLineWidth);
          lines.Horz(ly, std::max(left, VI.LeftFixedBand.Right),
                     VI.RightFixedIndex >= 0 ? VI.RightFixedBand.Left : right);
        } else if (interrupt && VI.RightFixedIndex >= 0) {
          lines.Horz(ly, std::max(left, VI.Rows.Left), VI.RightFixedBand.Left);
        } else {
          lines.Horz(ly, std::max(left, VI.Rows.Left), right);
        }
        if (interrupt && VI.RightFixedIndex >= 0)
          lines.Horz(ly, VI.RightFixedBand.Left + fFixedBandLineWidth, right);
      }
    }
  }
  clip.Set(false);
  if (fShowGrid) lines.Vert(VI.DataRight, VI.Rows.Top, y);
  lines.Draw(dc, fShowGrid ? GetGridLineColor() : Color());
}

// ---------------------------------------------------------------------------
// Scrolling the picture
// ---------------------------------------------------------------------------

void ScrollPictureHorz(TCustomqzTreeList* TreeList, int DeltaX) {
  if (!TreeList->HandleAllocated() || DeltaX == 0) return;
  const TRect area = TreeList->GetScrollAreaRect();
  ScrollWindowEx(TreeList->Handle(), DeltaX, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

void ScrollPictureVert(TCustomqzTreeList* TreeList, int DeltaY) {
  if (!TreeList->HandleAllocated() || DeltaY == 0) return;
  const TRect rows = TreeList->GetRowsAreaRect();
  TRect area = rows;
  area.Left = TreeList->ClientRect().Left;  // the indicator cells move with their rows
  ScrollWindowEx(TreeList->Handle(), 0, DeltaY, &area, &area, nullptr, nullptr, SW_INVALIDATE);
  if (TreeList->PaintStyle() != psStandard || TreeList->TreeLineStyle() != tlDot) return;
  int right = rows.Left + TreeList->GetGroupIndent();
  if (TreeList->GetVisibleBandCount() > 0) right += TreeList->GetBandDisplayWidth(0);
  if (TreeList->GetLeftFixedBandIndex() < 0) right -= TreeList->LeftCoord();
  const TRect tree(rows.Left, rows.Top, std::max(rows.Left, right), rows.Bottom);
  InvalidateRect(TreeList->Handle(), &tree, false);
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

void TCustomqzTreeList::DrawSearchHighlight(HDC DC, const TRect& ARect, TqzTreeListNode*, int Column, bool AFocused,
                                            int Kind, bool ALeftEdge, bool ARightEdge,
                                            const std::function<void(TColor, TColor)>& Draw) {
  if (!AFocused || Kind != 0 || fSearchColumn < 0 || fSearchColumn != Column) return;
  if (!fSearchText.empty()) {
    const TColor bk = fAutoSearchColor == clNone ? TColor(Rgb(fCellPaint.Color) ^ 0xFFFFFF) : fAutoSearchColor;
    const TColor text =
        fAutoSearchTextColor == clNone ? TColor(Rgb(fCellPaint.TextColor) ^ 0xFFFFFF) : fAutoSearchTextColor;
    const COLORREF oldBk = SetBkColor(DC, Rgb(bk));
    const COLORREF oldText = SetTextColor(DC, Rgb(text));
    try {
      Draw(bk, text);
    } catch (...) {
      SetBkColor(DC, oldBk);
      SetTextColor(DC, oldText);
      throw;
    }
    SetBkColor(DC, oldBk);
    SetTextColor(DC, oldText);
  }
  TRect r = ARect;
  InflateRect(r, -1, -1);
  if (IsRowSelect() || IsInvertSelect()) {
    if (!ALeftEdge) --r.Left;
    if (!ARightEdge) ++r.Right;
  }
  DrawFocusedRect(DC, r);
}

void TCustomqzTreeList::DrawCell(TCanvas* ACanvas, const TRect& ARect, TBitmap* ABitmap, TqzTreeListNode* ANode,
                                 int Column, int FooterIndex, bool ASelected, bool AFocused, TColor ABkColor,
                                 HBRUSH ABrush, bool AMultiLine, int Kind, bool ALeftEdge, bool ARightEdge) {
  HDC dc = ACanvas->Handle();
  TCellScope scope{ACanvas, nullptr, nullptr};
  if (ANode) {
    BeginReadNode(ANode);
    scope.End = [this, ANode] { EndReadNode(ANode); };
  }
  String text;
  TAlignment alignment;
  if (Kind == 1) {
    GetFooterCellText(ANode, Column, FooterIndex, text);
    alignment = GetFooterCellAlignment(ANode, Column, FooterIndex);
  } else {
    if (Kind == 2)
      GetNewItemRowText(Column, text);
    else
      GetCellText(ANode, Column, text);
    alignment = GetCellAlignment(ANode, Column);
  }
  const bool ownFont = (Kind == 0 || Kind == 2) && IsCellFontAssigned(Column);
  const bool custom = Kind == 1 ? HasCustomDrawFooter(ANode, Column, FooterIndex) : HasCustomDrawCell(ANode, Column);
  const COLORREF dcText = GetTextColor(dc);
  if (custom || ownFont) {
    ACanvas->Font()->SetColor(TColor(dcText));
    scope.SaveFont();
    if (ownFont) {
      ACanvas->Font()->Assign(GetCellFont(Column));
      if (ASelected) ACanvas->Font()->SetColor(TColor(dcText));
    }
  }
  struct DCRestore {
    HDC dc;
    COLORREF bk, text;
    HGDIOBJ font;
    ~DCRestore() {
      SetBkColor(dc, bk);
      SetTextColor(dc, text);
      SelectObject(dc, font);
    }
  } dcRestore{dc, GetBkColor(dc), dcText, GetCurrentObject(dc, OBJ_FONT)};
  TColor color = ABkColor;
  HBRUSH brush = ABrush;
  bool done = false;
  if (custom) {
    if (Kind == 1)
      DoCustomDrawFooter(ACanvas, ARect, ANode, Column, FooterIndex, text, color, ACanvas->Font(), alignment, done);
    else
      DoCustomDrawCell(ACanvas, ARect, ANode, Column, ASelected, AFocused, Kind == 2, ALeftEdge, ARightEdge, brush,
                       text, color, ACanvas->Font(), alignment, done);
  }
  if (done) return;
  if (Rgb(color) != Rgb(ABkColor)) {
    ACanvas->Brush()->SetColor(color);
    brush = ACanvas->Brush()->Handle();
    SetBkColor(dc, Rgb(color));
  }
  if (custom || ownFont) {
    SelectObject(dc, ACanvas->Font()->Handle());
    SetTextColor(dc, Rgb(ACanvas->Font()->Color()));
  }
  const bool tall = Kind != 1 && IsInvertSelect();
  PaintCellText(dc, ARect, brush, false, tall, IsUseBitmap(), alignment, IsDrawEndEllipsis(), AMultiLine, 0, text,
                ABitmap, color);
  fCellPaint.Color = color;
  fCellPaint.TextColor = TColor(GetTextColor(dc));
  DrawSearchHighlight(dc, ARect, ANode, Column, AFocused, Kind, ALeftEdge, ARightEdge, [&](TColor bk, TColor) {
    PaintCellText(dc, ARect, brush, true, tall, IsUseBitmap(), alignment, IsDrawEndEllipsis(), AMultiLine,
                  static_cast<int>(Utf8Length(fSearchText)), text, ABitmap, bk);
  });
}

void TCustomqzTreeList::DrawEditorCell(TCanvas* ACanvas, const TRect& ARect, TBitmap*, TqzTreeListNode* ANode,
                                       int Column, bool ASelected, bool AFocused, TColor ABkColor, TColor ATextColor,
                                       HBRUSH ABrush, bool AMultiLine, int Kind, bool ALeftEdge, bool ARightEdge,
                                       TColor ACellColor, HBRUSH ACellBrush) {
  HDC dc = ACanvas->Handle();
  TCellScope scope{ACanvas, nullptr, nullptr};
  if (ANode) {
    BeginReadNode(ANode);
    scope.End = [this, ANode] { EndReadNode(ANode); };
  }
  String text;
  if (Kind == 0 || Kind == 3)
    GetCellText(ANode, Column, text);
  else
    GetNewItemRowText(Column, text);
  TAlignment alignment = GetCellAlignment(ANode, Column);
  const bool ownFont = (Kind == 0 || Kind == 2) && IsCellFontAssigned(Column);
  const bool custom = HasCustomDrawCell(ANode, Column);
  TColor textColor = ATextColor;
  if (custom || ownFont) {
    if (!ownFont) ACanvas->Font()->SetColor(ATextColor);
    scope.SaveFont();
    if (ownFont) {
      ACanvas->Font()->Assign(GetCellFont(Column));
      if (ASelected)
        ACanvas->Font()->SetColor(ATextColor);
      else
        textColor = ACanvas->Font()->Color();
    }
  }
  TColor color = ABkColor;
  HBRUSH brush = ABrush;
  bool done = false;
  if (custom) {
    DoCustomDrawCell(ACanvas, ARect, ANode, Column, ASelected, AFocused, Kind == 2, ALeftEdge, ARightEdge, brush,
                     text, color, ACanvas->Font(), alignment, done);
    if (done) return;
    if (Rgb(color) != Rgb(ABkColor)) {
      ACanvas->Brush()->SetColor(color);
      brush = ACanvas->Brush()->Handle();
    }
    if (Rgb(ACanvas->Font()->Color()) != Rgb(textColor)) textColor = ACanvas->Font()->Color();
  }
  TqzTreeListCellViewData& cell = fCellPaint;
  auto fill = [&](HBRUSH Brush, TColor Bk, TColor Text, int Length, bool Inverted) {
    cell.Brush = Brush;
    cell.Font = (custom || ownFont ? ACanvas->Font() : Font())->Handle();
    cell.Color = Bk;
    cell.TextColor = Text;
    cell.Alignment = alignment;
    cell.Text = text;
    cell.TextLength = Length;
    cell.Selected = ASelected;
    cell.InvertSelect = IsInvertSelect();
    cell.LeftEdge = ALeftEdge;
    cell.RightEdge = ARightEdge;
    cell.MultiLine = AMultiLine;
    cell.InvertedText = Inverted;
    cell.EndEllipsis = IsDrawEndEllipsis();
    cell.Node = Kind == 2 ? nullptr : ANode;
    cell.NoValues = Kind == 2 && !NewItemRowHasValues();
    cell.SelectionColor = AFocused ? fHighlightColor : fHideSelectionColor;
    cell.CellBrush = ACellBrush;
    cell.CellColor = ACellColor;
    cell.HotTracked = IsHotTrackedCell(ANode, Column);
    cell.Rect = TRect(-2, -2, ARect.Width() + 2, ARect.Height() + 2);
  };
  fill(brush, color, textColor, 0, false);
  DrawCellByEditor(dc, ARect, Column, cell);
  DrawSearchHighlight(dc, ARect, ANode, Column, AFocused, Kind, ALeftEdge, ARightEdge, [&](TColor bk, TColor tx) {
    // The prefix is drawn over what is there, its characters on the
    // highlight colour, so that only the typed part stands out.
    HBRUSH highlight = CreateSolidBrush(Rgb(bk));
    fill(highlight, bk, tx, static_cast<int>(Utf8Length(fSearchText)), true);
    cell.Transparent = true;
    const int oldMode = SetBkMode(dc, OPAQUE);
    struct Restore {
      HDC dc;
      int mode;
      HBRUSH brush;
      TqzTreeListCellViewData& cell;
      ~Restore() {
        SetBkMode(dc, mode);
        DeleteObject(brush);
        cell.Transparent = false;
        cell.Brush = nullptr;
      }
    } restore{dc, oldMode, highlight, cell};
    DrawCellByEditor(dc, ARect, Column, cell);
  });
}

void TCustomqzTreeList::DrawPreview(TCanvas* ACanvas, const TRect& ARect, TBitmap* ABitmap, TqzTreeListNode* ANode,
                                    TColor ABkColor, TColor ATextColor, HBRUSH ABrush, bool ASelected) {
  HDC dc = ACanvas->Handle();
  String text;
  GetPreviewText(ANode, text);
  TColor textColor = ATextColor;
  if (Rgb(ABkColor) != Rgb(fHighlightColor)) textColor = fPreviewFont->Color();
  TCellScope scope{ACanvas, nullptr, nullptr};
  scope.SaveFont();
  ACanvas->Font()->Assign(fPreviewFont.get());
  const COLORREF oldBk = GetBkColor(dc);
  struct BkRestore {
    HDC dc;
    COLORREF bk;
    ~BkRestore() { SetBkColor(dc, bk); }
  } bkRestore{dc, oldBk};
  TColor color = ABkColor;
  HBRUSH brush = ABrush;
  bool done = false;
  DoCustomDrawPreview(ACanvas, ARect, ANode, ASelected, text, color, textColor, ACanvas->Font(), done);
  if (done) return;
  if (Rgb(color) != Rgb(ABkColor)) {
    ACanvas->Brush()->SetColor(color);
    brush = ACanvas->Brush()->Handle();
    SetBkColor(dc, Rgb(color));
  }
  PaintPreviewText(dc, ARect, brush, IsUseBitmap(), fIndentDesc, text, textColor, ABitmap, ACanvas->Font()->Handle());
}
