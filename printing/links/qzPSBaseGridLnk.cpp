#include "printing/links/qzPSBaseGridLnk.h"

#include <algorithm>

#include "foundation/kvClasses.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSFillPatterns.h"
#include "printing/base/qzPrnPg.h"

IMPLEMENT_CLASS(TAbstractqzGridReportLink)
IMPLEMENT_CLASS(TqzPSCustomGridCellDataMap)
IMPLEMENT_CLASS(TqzPSTextGridCellDataMap)
IMPLEMENT_CLASS(TqzPSImageGridCellDataMap)
IMPLEMENT_CLASS(TqzPSGridCellDataMaps)

namespace {

// Sets a field and asks for a rebuild when the value changed.
template <class T>
void Change(TAbstractqzGridReportLink* Link, T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Link->SetRebuildNeeded(true);
}

// The index of a fill pattern class in the pattern factory (0, solid, when unknown).
int PatternIndexOf(TClass Pattern) {
  if (!Pattern) return 0;
  TqzCustomClassFactory& patterns = PSFillPatternFactory()->Classes();
  for (int i = 0; i < patterns.Count(); ++i)
    if (patterns.Items(i) == Pattern) return i;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings
// ---------------------------------------------------------------------------

TAbstractqzGridReportLink::TAbstractqzGridReportLink(TComponent* AOwner)
    : TBaseqzReportLink(AOwner), fEvenFont(std::make_unique<TFont>()), fFixedFont(std::make_unique<TFont>()) {
  RestoreDefaults();
  fEvenFont->SetOnChange(TNotifyEvent(this, &TAbstractqzGridReportLink::FontChanged));
  fFixedFont->SetOnChange(TNotifyEvent(this, &TAbstractqzGridReportLink::FontChanged));
  SetRebuildNeeded(false);
}

TAbstractqzGridReportLink::~TAbstractqzGridReportLink() {
  fEvenFont->SetOnChange(TNotifyEvent());
  fFixedFont->SetOnChange(TNotifyEvent());
  if (fDC) ReleaseDC(nullptr, fDC);
}

void TAbstractqzGridReportLink::Assign(const TPersistent* Source) {
  TBaseqzReportLink::Assign(Source);
  const auto* src = dynamic_cast<const TAbstractqzGridReportLink*>(Source);
  if (!src) return;
  SetDrawMode(src->fDrawMode);
  fEffects3D = src->fEffects3D;
  fEndEllipsis = src->GetEndEllipsis();
  fEvenColor = src->fEvenColor;
  fEvenFont->Assign(src->fEvenFont.get());
  fFixedColor = src->fFixedColor;
  fFixedFont->Assign(src->fFixedFont.get());
  fFixedTransparent = src->fFixedTransparent;
  fGridLineColor = src->fGridLineColor;
  fIncludeFixed = src->fIncludeFixed;
  fOnlySelected = src->fOnlySelected;
  fMultiline = src->fMultiline;
  fRowAutoHeight = src->fRowAutoHeight;
  fSoft3D = src->fSoft3D;
  fSupportedCustomDraw = src->fSupportedCustomDraw;
  fUseCustomPageBreaks = src->fUseCustomPageBreaks;
  SetRebuildNeeded(true);
}

void TAbstractqzGridReportLink::RestoreDefaults() {
  TBaseqzReportLink::RestoreDefaults();
  fAutoWidth = false;
  fDrawMode = gdmStrict;
  fEffects3D = false;
  fEndEllipsis = false;
  fEvenColor = clWhite;
  fFixedColor = clBtnFace;
  fFixedTransparent = false;
  fGridLineColor = clBlack;
  fIncludeFixed = true;
  fMultiline = false;
  fOnlySelected = false;
  fRowAutoHeight = false;
  fSoft3D = true;
  fSupportedCustomDraw = false;
  if (fEvenFont) {
    TNotifyEvent keep = fEvenFont->OnChange();
    fEvenFont->SetOnChange(TNotifyEvent());
    fEvenFont->Assign(Font());
    fEvenFont->SetOnChange(keep);
  }
  if (fFixedFont) {
    TNotifyEvent keep = fFixedFont->OnChange();
    fFixedFont->SetOnChange(TNotifyEvent());
    InitializeDefaultFixedFont(fFixedFont.get());
    fFixedFont->SetOnChange(keep);
  }
  SetRebuildNeeded(true);
}

void TAbstractqzGridReportLink::SetAutoWidth(bool Value) { Change(this, fAutoWidth, Value); }
void TAbstractqzGridReportLink::SetDrawMode(TqzGridDrawMode Value) { Change(this, fDrawMode, Value); }
void TAbstractqzGridReportLink::SetEffects3D(bool Value) { Change(this, fEffects3D, Value); }
void TAbstractqzGridReportLink::SetEndEllipsis(bool Value) { Change(this, fEndEllipsis, Value); }
void TAbstractqzGridReportLink::SetEvenColor(TColor Value) { Change(this, fEvenColor, Value); }
void TAbstractqzGridReportLink::SetFixedColor(TColor Value) { Change(this, fFixedColor, Value); }
void TAbstractqzGridReportLink::SetFixedTransparent(bool Value) { Change(this, fFixedTransparent, Value); }
void TAbstractqzGridReportLink::SetGridLineColor(TColor Value) { Change(this, fGridLineColor, Value); }
void TAbstractqzGridReportLink::SetIncludeFixed(bool Value) { Change(this, fIncludeFixed, Value); }
void TAbstractqzGridReportLink::SetMultiline(bool Value) { Change(this, fMultiline, Value); }
void TAbstractqzGridReportLink::SetOnlySelected(bool Value) { Change(this, fOnlySelected, Value); }
void TAbstractqzGridReportLink::SetRowAutoHeight(bool Value) { Change(this, fRowAutoHeight, Value); }
void TAbstractqzGridReportLink::SetSoft3D(bool Value) { Change(this, fSoft3D, Value); }
void TAbstractqzGridReportLink::SetSupportedCustomDraw(bool Value) { Change(this, fSupportedCustomDraw, Value); }
void TAbstractqzGridReportLink::SetUseCustomPageBreaks(bool Value) { Change(this, fUseCustomPageBreaks, Value); }

void TAbstractqzGridReportLink::SetColor(TColor Value) {
  if (Color() == Value) return;
  TBaseqzReportLink::SetColor(Value);
}

void TAbstractqzGridReportLink::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  TBaseqzReportLink::SetTransparent(Value);
}

void TAbstractqzGridReportLink::SetEvenFont(const TFont* Value) { fEvenFont->Assign(Value); }

void TAbstractqzGridReportLink::DefineProperties(TFiler* Filer) {
  TBaseqzReportLink::DefineProperties(Filer);
  struct Flag {
    const char* name;
    bool value, byDefault;
    void (TAbstractqzGridReportLink::*set)(bool);
  };
  for (const Flag& f : {Flag{"AutoWidth", fAutoWidth, false, &TAbstractqzGridReportLink::SetAutoWidth},
                        Flag{"Effects3D", fEffects3D, false, &TAbstractqzGridReportLink::SetEffects3D},
                        Flag{"EndEllipsis", fEndEllipsis, false, &TAbstractqzGridReportLink::SetEndEllipsis},
                        Flag{"FixedTransparent", fFixedTransparent, false, &TAbstractqzGridReportLink::SetFixedTransparent},
                        Flag{"IncludeFixed", fIncludeFixed, true, &TAbstractqzGridReportLink::SetIncludeFixed},
                        Flag{"Multiline", fMultiline, false, &TAbstractqzGridReportLink::SetMultiline},
                        Flag{"OnlySelected", fOnlySelected, false, &TAbstractqzGridReportLink::SetOnlySelected},
                        Flag{"RowAutoHeight", fRowAutoHeight, false, &TAbstractqzGridReportLink::SetRowAutoHeight},
                        Flag{"Soft3D", fSoft3D, true, &TAbstractqzGridReportLink::SetSoft3D},
                        Flag{"SupportedCustomDraw", fSupportedCustomDraw, false,
                             &TAbstractqzGridReportLink::SetSupportedCustomDraw},
                        Flag{"UseCustomPageBreaks", fUseCustomPageBreaks, false,
                             &TAbstractqzGridReportLink::SetUseCustomPageBreaks}}) {
    auto set = f.set;
    DefineFlagProperty(Filer, f.name, f.value, f.byDefault, [this, set](bool v) { (this->*set)(v); });
  }
  DefineNumberProperty(Filer, "DrawMode", int(fDrawMode), int(gdmStrict),
                       [this](int v) { SetDrawMode(TqzGridDrawMode(std::clamp(v, 0, 3))); });
  DefineNumberProperty(Filer, "EvenColor", int(fEvenColor), int(clWhite), [this](int v) { SetEvenColor(TColor(v)); });
  DefineNumberProperty(Filer, "FixedColor", int(fFixedColor), int(clBtnFace), [this](int v) { SetFixedColor(TColor(v)); });
  DefineNumberProperty(Filer, "GridLineColor", int(fGridLineColor), int(clBlack),
                       [this](int v) { SetGridLineColor(TColor(v)); });
  DefineFontProperty(Filer, "EvenFont", fEvenFont.get(), [this](const TFont* f) { SetEvenFont(f); });
  DefineFontProperty(Filer, "FixedFont", fFixedFont.get(), [this](const TFont* f) { SetFixedFont(f); });
}
void TAbstractqzGridReportLink::SetFixedFont(const TFont* Value) { fFixedFont->Assign(Value); }

void TAbstractqzGridReportLink::FontChanged(TObject* Sender) { TBaseqzReportLink::FontChanged(Sender); }

void TAbstractqzGridReportLink::InitializeDefaultFixedFont(TFont* AFont) {
  AFont->Assign(Font());
  AFont->SetStyle(AFont->Style() + TFontStyles{fsBold});
}

TFont* TAbstractqzGridReportLink::GetDefaultFixedFont() {
  if (!fDefaultFixedFont) {
    fDefaultFixedFont = std::make_unique<TFont>();
    InitializeDefaultFixedFont(fDefaultFixedFont.get());
  }
  return fDefaultFixedFont.get();
}

bool TAbstractqzGridReportLink::IsRebuildRequiredOnPageParamsChange(TqzPageUpdateCodes Codes) const {
  return fAutoWidth && (Codes & (ucMarginLeft | ucMarginRight)) != 0;
}

bool TAbstractqzGridReportLink::IsSupportedCustomDraw(TAbstractqzReportCellData*) const {
  return fSupportedCustomDraw;
}

// ---------------------------------------------------------------------------
// Cell appearance
// ---------------------------------------------------------------------------

TAbstractqzGridReportLink::TCellLook TAbstractqzGridReportLink::CellLook(int ACol, int ARow) {
  if (IsFixedCell(ACol, ARow)) return TCellLook::Fixed;
  switch (fDrawMode) {
    case gdmOddEven: return ARow % 2 ? TCellLook::Odd : TCellLook::Even;
    case gdmChess:
      return (ACol + ARow - GetFixedColCount() - GetFixedRowCount()) % 2 ? TCellLook::Even : TCellLook::Odd;
    default: return TCellLook::Odd;
  }
}

TColor TAbstractqzGridReportLink::GetCellColor(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellColor(ACol, ARow);
  switch (CellLook(ACol, ARow)) {
    case TCellLook::Fixed: return fFixedColor;
    case TCellLook::Even: return fEvenColor;
    default: return Color();
  }
}

TColor TAbstractqzGridReportLink::GetCellContentBkColor(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellContentBkColor(ACol, ARow);
  return GetCellColor(ACol, ARow);
}

TClass TAbstractqzGridReportLink::GetCellContentPattern(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellContentPattern(ACol, ARow);
  return TqzPSSolidFillPattern::StaticClass();
}

TClass TAbstractqzGridReportLink::GetSourceCellContentPattern(int, int) { return TqzPSSolidFillPattern::StaticClass(); }

bool TAbstractqzGridReportLink::GetCellEdge3DSoft(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellEdge3DSoft(ACol, ARow);
  return fSoft3D;
}

TqzCellEdge3DStyle TAbstractqzGridReportLink::GetCellEdge3DStyle(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellEdge3DStyle(ACol, ARow);
  return TqzCellEdge3DStyle::cesRaised;
}

TqzCellEdge3DStyle TAbstractqzGridReportLink::GetSourceCellEdge3DStyle(int ACol, int ARow) {
  return IsFixedCell(ACol, ARow) ? TqzCellEdge3DStyle::cesRaised : TqzCellEdge3DStyle::cesSunken;
}

TqzCellEdgeMode TAbstractqzGridReportLink::GetCellEdgeMode(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellEdgeMode(ACol, ARow);
  return fEffects3D && IsFixedCell(ACol, ARow) ? TqzCellEdgeMode::cem3DEffects : TqzCellEdgeMode::cemPattern;
}

TFont* TAbstractqzGridReportLink::GetCellFont(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellFont(ACol, ARow);
  switch (CellLook(ACol, ARow)) {
    case TCellLook::Fixed: return fFixedFont.get();
    case TCellLook::Even: return fEvenFont.get();
    default: return Font();
  }
}

int TAbstractqzGridReportLink::GetCellFontIndex(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellFontIndex(ACol, ARow);
  switch (CellLook(ACol, ARow)) {
    case TCellLook::Fixed: return fFixedFontIndex;
    case TCellLook::Even: return fEvenFontIndex;
    default: return 0;  // the link's font leads the pool
  }
}

TColor TAbstractqzGridReportLink::GetSourceCellColor(int ACol, int ARow) {
  return IsFixedCell(ACol, ARow) ? fFixedColor : Color();
}

TFont* TAbstractqzGridReportLink::GetSourceCellFont(int ACol, int ARow) {
  return IsFixedCell(ACol, ARow) ? fFixedFont.get() : Font();
}

int TAbstractqzGridReportLink::GetSourceCellFontIndex(int ACol, int ARow) {
  return IsFixedCell(ACol, ARow) ? fFixedFontIndex : 0;
}

bool TAbstractqzGridReportLink::GetCellMultiline(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellMultiline(ACol, ARow);
  return fMultiline || fRowAutoHeight;
}

TqzTextAlignX TAbstractqzGridReportLink::GetCellTextAlignX(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellTextAlignX(ACol, ARow);
  return IsFixedCell(ACol, ARow) ? taCenterX : taLeft;
}

TqzTextAlignY TAbstractqzGridReportLink::GetCellTextAlignY(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellTextAlignY(ACol, ARow);
  return IsFixedCell(ACol, ARow) ? taBottom : taCenterY;
}

bool TAbstractqzGridReportLink::GetCellTransparent(int ACol, int ARow) {
  if (fDrawMode == gdmBorrowSource) return GetSourceCellTransparent(ACol, ARow);
  return IsFixedCell(ACol, ARow) ? fFixedTransparent : Transparent();
}

// The base rules of the grid lines: the border, the lines of the fixed
// cells and the lines between the other cells, each may be left out.
Byte TAbstractqzGridReportLink::GetCellSides(int ACol, int ARow) {
  constexpr Byte L = TqzReportVisualItem::csLeft, T = TqzReportVisualItem::csTop;
  constexpr Byte R = TqzReportVisualItem::csRight, B = TqzReportVisualItem::csBottom;
  Byte sides = TqzReportVisualItem::csAll;
  const bool selected = IsOnlySelectedMode();
  TRect sel;
  GetSelectionRect(sel);
  const int fixedCols = GetFixedColCount(), fixedRows = GetFixedRowCount();
  int firstCol = 0, lastCol = GetColCount() - 1, firstRow = 0, lastRow = GetRowCount() - 1;
  if (selected) {
    lastCol = sel.Right;
    lastRow = sel.Bottom;
    if (!fIncludeFixed) {
      firstCol = sel.Left;
      firstRow = sel.Top;
    }
  }
  if (!GetShowBorder()) {
    if (ACol == firstCol) sides &= Byte(~L);
    if (ACol == lastCol) sides &= Byte(~R);
    if (ARow == firstRow) sides &= Byte(~T);
    if (ARow == lastRow) sides &= Byte(~B);
  }
  if (IsFixedCell(ACol, ARow)) {
    if (!GetShowFixedHorzLines()) {
      if (ARow > 0) sides &= Byte(~T);
      const bool lose = IsFixedCol(ACol) ? ARow < lastRow : ARow < fixedRows - (GetShowHorzLines() ? 1 : 0);
      if (lose) sides &= Byte(~B);
    }
    if (!GetShowFixedVertLines()) {
      if (ACol > 0) sides &= Byte(~L);
      const bool lose = IsFixedRow(ARow) ? ACol < lastCol : ACol < fixedCols - (GetShowVertLines() ? 1 : 0);
      if (lose) sides &= Byte(~R);
    }
    return sides;
  }
  const int top = selected ? sel.Top : std::max(fixedRows - 1, 0);
  const int bottom = selected ? sel.Bottom : GetRowCount() - 1;
  const int left = selected ? sel.Left : std::max(fixedCols - 1, 0);
  const int right = selected ? sel.Right : GetColCount() - 1;
  const bool rowsIncluded = selected && fIncludeFixed && fixedRows > 0;
  const bool colsIncluded = selected && fIncludeFixed && fixedCols > 0;
  if (!GetShowHorzLines()) {
    const bool inner = ARow > top || rowsIncluded;
    if (ARow < bottom)
      sides &= inner ? Byte(~(T | B)) : Byte(~B);
    else if (inner)
      sides &= Byte(~T);
  }
  if (!GetShowVertLines()) {
    const bool inner = ACol > left || colsIncluded;
    if (ACol < right)
      sides &= inner ? Byte(~(L | R)) : Byte(~R);
    else if (inner)
      sides &= Byte(~L);
  }
  return sides;
}

int TAbstractqzGridReportLink::GetFontHeight(HDC ADC, const TFont* AFont) {
  return GetRenderer()->GetFontHeight(ADC, AFont);
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

void TAbstractqzGridReportLink::GetSelectionCoords(int* ALeft, int* ATop, int* ARight, int* ABottom) {
  TRect r;
  GetSelectionRect(r);
  if (ALeft) *ALeft = r.Left;
  if (ATop) *ATop = r.Top;
  if (ARight) *ARight = r.Right;
  if (ABottom) *ABottom = r.Bottom;
}

void TAbstractqzGridReportLink::GetSelectionBounds(int* ALeft, int* ARight, int* ABottom, int* ATop) {
  GetSelectionCoords(ALeft, ATop, ARight, ABottom);
}

int TAbstractqzGridReportLink::GetSelectedColCount() {
  TRect r;
  GetSelectionRect(r);
  return r.Right - r.Left + 1 + (fIncludeFixed ? GetFixedColCount() : 0);
}

int TAbstractqzGridReportLink::GetSelectedRowCount() {
  TRect r;
  GetSelectionRect(r);
  return r.Bottom - r.Top + 1 + (fIncludeFixed ? GetFixedRowCount() : 0);
}

int TAbstractqzGridReportLink::GetDrawnColCount() {
  return IsOnlySelectedMode() ? GetSelectedColCount() : GetColCount();
}

int TAbstractqzGridReportLink::GetDrawnRowCount() {
  return IsOnlySelectedMode() ? GetSelectedRowCount() : GetRowCount();
}

bool TAbstractqzGridReportLink::IsOnlySelectedMode() {
  if (!fOnlySelected) return false;
  TRect r;
  GetSelectionRect(r);
  return r.Right >= r.Left && r.Bottom >= r.Top;
}

bool TAbstractqzGridReportLink::IsColumnSelected(int ACol) {
  TRect r;
  GetSelectionRect(r);
  return (ACol >= r.Left && ACol <= r.Right) || (fIncludeFixed && IsFixedCol(ACol));
}

bool TAbstractqzGridReportLink::IsRowSelected(int ARow) {
  TRect r;
  GetSelectionRect(r);
  return (ARow >= r.Top && ARow <= r.Bottom) || (fIncludeFixed && IsFixedRow(ARow));
}

bool TAbstractqzGridReportLink::IsCellSelected(int ACol, int ARow) {
  return IsColumnSelected(ACol) && IsRowSelected(ARow);
}

bool TAbstractqzGridReportLink::IsDrawColumn(int ACol) { return !IsOnlySelectedMode() || IsColumnSelected(ACol); }
bool TAbstractqzGridReportLink::IsDrawRow(int ARow) { return !IsOnlySelectedMode() || IsRowSelected(ARow); }

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

TClass TAbstractqzGridReportLink::GetDataItemClass(int, int) { return TqzReportCellString::StaticClass(); }
TClass TAbstractqzGridReportLink::GetRowCellClass(int) { return TqzReportCell::StaticClass(); }

TqzReportCell* TAbstractqzGridReportLink::GetRowParentCell(TqzReportCells* ACells, int ARow) {
  if (GetHeadersOnEveryPage() && IsHeaderRow(ARow)) return ACells->GetHeaderCell();
  if (GetFootersOnEveryPage() && IsFooterRow(ARow)) return ACells->GetFooterCell();
  return ACells->Cells();
}

void TAbstractqzGridReportLink::InitializeRowCell(TqzReportCell* ACell, int ARow) {
  ACell->SetData(ARow);
  ACell->SetTransparent(true);
  ACell->SetCellSides(0);
}

TAbstractqzReportCellData* TAbstractqzGridReportLink::CreateDataItem(TqzReportCell* ACell, int ACol,
                                                                     const TRect& ARect, int ARow) {
  TClass cls = GetDataItemClass(ACol, ARow);
  if (!cls) return nullptr;
  auto* item = static_cast<TAbstractqzReportCellData*>(TqzReportItem::Create(cls, ACell));
  item->SetBoundsRect(ARect);
  InitializeDataItem(ACol, ARow, item);
  DoInitializeItem(ACol, ARow, item);
  return item;
}

void TAbstractqzGridReportLink::InitializeDataItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem) {
  if (const TqzPSCustomGridCellDataMapMeta* map = TqzPSGridCellDataMaps::Instance()->MapOf(ADataItem->ClassType()))
    map->InitializeCellData(ACol, ARow, this, ADataItem);
}

void TAbstractqzGridReportLink::DoInitializeItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem) {
  if (fOnInitializeItem) fOnInitializeItem(this, ACol, ARow, ADataItem);
}

IqzGridLinkAutoWidthHost* TAbstractqzGridReportLink::AutoWidthHost() const {
  return dynamic_cast<IqzGridLinkAutoWidthHost*>(AggregatingLink());
}

bool TAbstractqzGridReportLink::CanUseAutoWidth() { return !IsAggregated() || AutoWidthHost(); }

int TAbstractqzGridReportLink::GetAvailableWidth() {
  if (IsAggregated())
    if (IqzGridLinkAutoWidthHost* host = AutoWidthHost()) {
      const TRect r = host->GetComponentRect(Component());
      return r.Right - r.Left - 1;
    }
  const TRect r = GetRealPrinterPage()->GetPaintRectPixels();
  return r.Right - r.Left - 1;
}

void TAbstractqzGridReportLink::CalculateColumnWidths() {
  const int count = GetColCount();
  fColumnWidths.assign(static_cast<size_t>(std::max(count, 0)), 0);
  for (int i = 0; i < count; ++i) fColumnWidths[static_cast<size_t>(i)] = GetSourceColWidth(GetSourceColIndex(i));
  if (fAutoWidth && CanUseAutoWidth()) CalculateAutoWidths();
}

void TAbstractqzGridReportLink::CalculateAutoWidths() {
  TkvAutoWidthObject widths(GetColCount());
  std::vector<size_t> printed;
  for (int i = 0; i < GetColCount(); ++i) {
    if (!IsDrawColumn(i)) continue;
    TkvAutoWidthItem* item = widths.NewItem();
    item->Width = fColumnWidths[static_cast<size_t>(i)];
    item->MinWidth = 1;
    item->Fixed = false;
    printed.push_back(static_cast<size_t>(i));
  }
  widths.SetAvailableSpace(GetAvailableWidth());
  widths.Calculate();
  for (size_t k = 0; k < printed.size(); ++k) fColumnWidths[printed[k]] = widths.GetItem(static_cast<int>(k))->AutoWidth;
}

void TAbstractqzGridReportLink::CalculateRowHeights() {
  HDC dc = fDC ? fDC : GetDC(nullptr);
  const int saved = SaveDC(dc);
  const int lineHeight = GetFontHeight(dc, Font());
  const int fixedLineHeight = GetFontHeight(dc, fFixedFont.get());
  const int count = GetRowCount();
  fRowHeights.assign(static_cast<size_t>(std::max(count, 0)), 0);
  for (int r = 0; r < count; ++r) {
    int h = 0;
    if (IsDrawRow(r)) {
      h = GetSourceRowHeight(r);
      if (fRowAutoHeight && h != 0) {
        h = 0;
        for (int c = 0; c < GetColCount(); ++c) {
          if (!IsDrawColumn(c)) continue;
          const int s = GetSourceColIndex(c);
          String text;
          GetCellText(s, r, text);
          TRect box(0, 0, fColumnWidths[static_cast<size_t>(c)], 0);
          h = std::max(h, GetRenderer()->CalcTextHeight(dc, text, GetCellFont(s, r), GetCellMultiline(s, r), box));
        }
      }
      if (h != 0) h = std::max(h, IsFixedRow(r) || GetFixedColCount() > 0 ? fixedLineHeight : lineHeight);
    }
    fRowHeights[static_cast<size_t>(r)] = h;
  }
  RestoreDC(dc, saved);
  if (dc != fDC) ReleaseDC(nullptr, dc);
}

int TAbstractqzGridReportLink::CalculateTotalWidth() {
  int total = 0;
  for (int i = 0; i < GetColCount(); ++i)
    if (IsDrawColumn(i) && static_cast<size_t>(i) < fColumnWidths.size()) total += fColumnWidths[static_cast<size_t>(i)];
  return total;
}

void TAbstractqzGridReportLink::BeforeConstruct(TqzReportCells*) {
  if (!fDC) fDC = GetDC(nullptr);
}

void TAbstractqzGridReportLink::AfterConstruct(TqzReportCells*) {
  if (fDC) ReleaseDC(nullptr, fDC);
  fDC = nullptr;
}

void TAbstractqzGridReportLink::PrepareConstruct(TqzReportCells*) {
  fTotalWidth = -1;
  fCustomPageBreaks.clear();
  fColumnWidths.clear();
  CalculateColumnWidths();
  fRowCells.clear();
  CalculateRowHeights();
  fFixedFontIndex = AddFontToPool(fFixedFont.get());
  fEvenFontIndex = AddFontToPool(fEvenFont.get());
}

void TAbstractqzGridReportLink::ConstructReport(TqzReportCells* AReportCells) {
  if (!DataProviderPresent()) return;
  TBaseqzReportLink::ConstructReport(AReportCells);
  // AfterConstruct and UnprepareConstruct run however the build ends.
  struct TAfter {
    TAbstractqzGridReportLink* Link;
    TqzReportCells* Cells;
    bool Unprepare = false;
    ~TAfter() {
      try {
        if (Unprepare) Link->UnprepareConstruct(Cells);
      } catch (...) {
      }
      Link->AfterConstruct(Cells);
      Link->fCurrentColumn = Link->fCurrentRow = -1;
    }
  } after{this, AReportCells};
  BeforeConstruct(AReportCells);
  PrepareConstruct(AReportCells);
  after.Unprepare = true;

  AReportCells->SetGridLineColor(fGridLineColor);
  TqzReportCell* root = AReportCells->Cells();
  root->SetFontIndex(0);
  root->SetColor(Color());
  if (GetFootersOnEveryPage()) {
    AReportCells->GetFooterCell()->SetFontIndex(fFixedFontIndex);
    AReportCells->GetFooterCell()->SetColor(fFixedColor);
  }
  if (GetHeadersOnEveryPage()) {
    AReportCells->GetHeaderCell()->SetFontIndex(fFixedFontIndex);
    AReportCells->GetHeaderCell()->SetColor(fFixedColor);
  }
  if (fTotalWidth < 0) fTotalWidth = CalculateTotalWidth();
  const int width = fTotalWidth;
  const int drawnRows = GetDrawnRowCount();
  bool aborted = false;
  int bottom = 0;
  fCurrentRow = 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    if (IsDrawRow(r)) {
      const int height = fRowHeights[static_cast<size_t>(r)];
      const int top = bottom;
      bottom = top + height;
      TqzReportCell* parent = GetRowParentCell(AReportCells, r);
      auto* cell = static_cast<TqzReportCell*>(TqzReportItem::Create(GetRowCellClass(r), parent));
      fRowCells.push_back(cell);
      InitializeRowCell(cell, r);
      cell->SetBoundsRect(TRect(0, top, width, bottom));
      const auto* prev = static_cast<const TqzReportCell*>(cell->GetPrevSibling());
      cell->SetTop(prev ? prev->BoundsRect().Bottom : 0);
      fCurrentColumn = 0;
      int x = 0;
      for (int c = 0; c < GetColCount(); ++c) {
        if (IsDrawColumn(c)) {
          const int w = fColumnWidths[static_cast<size_t>(c)];
          const TRect rect(x, 0, x + w, height);
          x += w;
          if (IsDrawCell(c, r)) CreateDataItem(cell, GetSourceColIndex(c), rect, r);
        }
        NextColumn();
      }
      AReportCells->DoProgress(MulDiv(r, 100, drawnRows > 0 ? drawnRows : 1));
      if (IsAborted()) {
        aborted = true;
        break;
      }
    }
    NextRow();
  }
  after.Unprepare = false;
  UnprepareConstruct(AReportCells);
  if (aborted) return;
  auto fit = [](TqzReportCell* Cell) {
    if (!Cell || !Cell->HasChildren()) return;
    const TRect& last = Cell->GetLastCell()->BoundsRect();
    Cell->SetBoundsRect(TRect(0, 0, last.Right, last.Bottom));
  };
  fit(root);
  if (GetFootersOnEveryPage()) fit(AReportCells->FooterCellOrNil());
  if (GetHeadersOnEveryPage()) fit(AReportCells->HeaderCellOrNil());
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

// The row cells of the built report in row order: read from the cells given,
// so that a report taken from a file (whose rows this link never made) is
// read as it stands.
void TAbstractqzGridReportLink::MakeDelimiters(TqzReportCells* AReportCells, std::vector<int>& AHorzDelimiters,
                                               std::vector<int>& AVertDelimiters) {
  TBaseqzReportLink::MakeDelimiters(AReportCells, AHorzDelimiters, AVertDelimiters);
  if (!AReportCells) return;
  std::vector<const TqzReportCell*> rows;
  for (const TqzReportCell* holder :
       {AReportCells->HeaderCellOrNil(), AReportCells->Cells(), AReportCells->FooterCellOrNil()})
    if (holder)
      for (int i = 0; i < holder->GetCellCount(); ++i) rows.push_back(holder->GetCell(i));
  if (rows.empty()) return;
  // The engine names the lists by what they cut: column edges cut the report
  // into page columns, row tops into page rows.
  if (UseHorzDelimiters()) {
    const TqzReportCell* first = rows.front();
    for (int i = 1; i < first->GetDataItemCount(); ++i)
      AVertDelimiters.push_back(first->GetDataItem(i)->GetAbsoluteOrigin().X);
  }
  if (UseVertDelimiters())
    for (size_t i = 1; i < rows.size(); ++i) AHorzDelimiters.push_back(rows[i]->GetAbsoluteOrigin().Y);
}

void TAbstractqzGridReportLink::DoGetCustomPageBreaks() {
  if (fOnGetCustomPageBreaks) fOnGetCustomPageBreaks(this);
}

void TAbstractqzGridReportLink::MakeHardDelimiters(std::vector<int>& AList) {
  TBaseqzReportLink::MakeHardDelimiters(AList);
  if (fUseCustomPageBreaks) {
    try {
      DoGetCustomPageBreaks();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  AList = fCustomPageBreaks;
}

void TAbstractqzGridReportLink::ConvertCoords(int ScreenDPI, int PrinterDPI) {
  TBaseqzReportLink::ConvertCoords(ScreenDPI, PrinterDPI);
  const int from = ScreenDPI > 0 ? ScreenDPI : 96;
  if (from == 96) return;
  for (int& p : fCustomPageBreaks) p = MulDiv(p, 96, from);
}

// ---------------------------------------------------------------------------
// The cell data maps
// ---------------------------------------------------------------------------

void TqzPSCustomGridCellDataMapMeta::InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                                                        TAbstractqzReportCellData* AItem) const {
  AItem->SetColor(ALink->GetCellColor(ACol, ARow));
  AItem->SetContentBkColor(ALink->GetCellContentBkColor(ACol, ARow));
  AItem->SetContentPattern(PatternIndexOf(ALink->GetCellContentPattern(ACol, ARow)));
  AItem->SetTransparent(ALink->GetCellTransparent(ACol, ARow));
  AItem->SetCellSides(ALink->GetCellSides(ACol, ARow));
  AItem->SetData(static_cast<Int64>(ACol) + static_cast<Int64>(ARow) * ALink->GetColCount());
  AItem->SetEdgeMode(ALink->GetCellEdgeMode(ACol, ARow));
  AItem->SetEdge3DStyle(ALink->GetCellEdge3DStyle(ACol, ARow));
  AItem->SetEdge3DSoft(ALink->GetCellEdge3DSoft(ACol, ARow));
  AItem->SetFontIndex(ALink->GetCellFontIndex(ACol, ARow));
}

void TqzPSTextGridCellDataMapMeta::InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                                                      TAbstractqzReportCellData* AItem) const {
  TqzPSCustomGridCellDataMapMeta::InitializeCellData(ACol, ARow, ALink, AItem);
  AItem->SetEndEllipsis(ALink->GetEndEllipsis());
  AItem->SetMultiline(ALink->GetCellMultiline(ACol, ARow));
  AItem->SetSortOrder(ALink->GetCellSortOrder(ACol, ARow));
  if (auto* text = dynamic_cast<TqzReportCellText*>(AItem)) {
    String s;
    ALink->GetCellText(ACol, ARow, s);
    text->SetText(s);
  }
  AItem->SetTextAlignX(ALink->GetCellTextAlignX(ACol, ARow));
  AItem->SetTextAlignY(ALink->GetCellTextAlignY(ACol, ARow));
}

void TqzPSImageGridCellDataMapMeta::InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                                                       TAbstractqzReportCellData* AItem) const {
  TqzPSTextGridCellDataMapMeta::InitializeCellData(ACol, ARow, ALink, AItem);
  auto* image = dynamic_cast<TqzReportCellImage*>(AItem);
  if (!image) return;
  if (ALink->GetCellHasImage(ACol, ARow)) {
    image->SetImage(ALink->GetCellImage(ACol, ARow));
    image->SetImageTransparent(ALink->GetCellImageTransparent(ACol, ARow));
    image->SetImageFlag(ALink->GetCellImageFlag(ACol, ARow));
  }
  image->SetImageIndex(ALink->GetCellImageIndex(ACol, ARow));
  image->SetImageLayout(ALink->GetCellImageLayout(ACol, ARow));
  image->SetImageList(ALink->GetCellImageList(ACol, ARow));
}

const TqzPSCustomGridCellDataMapMeta* TqzPSGridCellDataMaps::MapOf(TClass ItemClass) const {
  return dynamic_cast<const TqzPSCustomGridCellDataMapMeta*>(fMaps.PairByClass(ItemClass));
}

namespace {
int gInitCount = 0;
}

void qzPSBaseGridLnkInitialization() {
  if (gInitCount++ > 0) return;
  TqzCustomClassMaps& maps = TqzPSGridCellDataMaps::Instance()->Maps();
  maps.Register(TqzPSCustomGridCellDataMap::StaticClass());
  maps.Register(TqzPSTextGridCellDataMap::StaticClass());
  maps.Register(TqzPSImageGridCellDataMap::StaticClass());
}

void qzPSBaseGridLnkFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  if (auto* instance = static_cast<TqzPSGridCellDataMaps*>(
          TBaseqzPSSingleton::ExistingInstanceOf(TqzPSGridCellDataMaps::StaticClass()))) {
    instance->Maps().Unregister(TqzPSImageGridCellDataMap::StaticClass());
    instance->Maps().Unregister(TqzPSTextGridCellDataMap::StaticClass());
    instance->Maps().Unregister(TqzPSCustomGridCellDataMap::StaticClass());
  }
  TBaseqzPSSingleton::ReleaseInstance<TqzPSGridCellDataMaps>();
}
