// The preview control: data, page layout, zoom, scroll positions and bars,
// selection, texts and stored options.
#include "printing/preview/qzPreVw.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzPreviewPage)
IMPLEMENT_CLASS(TCustomqzPreview)
IMPLEMENT_CLASS(TqzPreview)

namespace {

const char* const sqzNoPages = "There are no pages to display";
const char* const sqzUnitInches = "\"";
const char* const sqzUnitMM = "mm";
const char* const sqzUnitCM = "cm";
const char* const sqzUnitPoints = "pt";
const char* const sqzUnitPicas = "pi";

const char* const kCursorNames[] = {
    "IDC_QZPSPREVIEW_MARGINSMOVEHORZ",      "IDC_QZPSPREVIEW_MARGINSMOVEVERT",    "IDC_QZPSPREVIEW_ZOOMIN",
    "IDC_QZPSPREVIEW_ZOOMOUT",              "IDC_QZPSPREVIEW_SCROLLFULL",         "IDC_QZPSPREVIEW_SCROLLHORZ",
    "IDC_QZPSPREVIEW_SCROLLVERT",           "IDC_QZPSPREVIEW_WHEELSCROLLUP",      "IDC_QZPSPREVIEW_WHEELSCROLLRIGHT",
    "IDC_QZPSPREVIEW_WHEELSCROLLDOWN",      "IDC_QZPSPREVIEW_WHEELSCROLLLEFT",    "IDC_QZPSPREVIEW_WHEELSCROLLTOPLEFT",
    "IDC_QZPSPREVIEW_WHEELSCROLLBOTTOMLEFT", "IDC_QZPSPREVIEW_WHEELSCROLLTOPRIGHT",
    "IDC_QZPSPREVIEW_WHEELSCROLLBOTTOMRIGHT"};

TqzPreviewCursors gCursors;
std::vector<HCURSOR> gOwnCursors;

int ScreenResolution(int Index) {
  HDC dc = GetDC(nullptr);
  const int r = dc ? GetDeviceCaps(dc, Index) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return r > 0 ? r : 96;
}

}  // namespace

int qzMin(int A, int B) { return A < B ? A : B; }
int qzMax(int A, int B) { return A > B ? A : B; }
int qzClamp(int Value, int Low, int High) {
  if (High < Low) return High;
  if (Value < Low) return Low;
  if (Value > High) return High;
  return Value;
}

int LoMetricToPixelsX(int Value) { return MulDiv(Value, ScreenResolution(LOGPIXELSX), 254); }
int LoMetricToPixelsY(int Value) { return MulDiv(Value, ScreenResolution(LOGPIXELSY), 254); }
int PixelsToLoMetricX(int Pixels) { return MulDiv(Pixels, 254, ScreenResolution(LOGPIXELSX)); }
int PixelsToLoMetricY(int Pixels) { return MulDiv(Pixels, 254, ScreenResolution(LOGPIXELSY)); }

TqzPreviewMeasurementUnits ResolveMeasurementUnits(TqzPreviewMeasurementUnits Units) {
  if (Units != pmuDefault) return Units;
  String measure = Trim(GetLocaleInfo(LOCALE_IMEASURE));
  return measure.empty() || measure == "0" ? pmuMillimeters : pmuInches;
}

double LoMetricToUnits(int Value, TqzPreviewMeasurementUnits Units) {
  switch (ResolveMeasurementUnits(Units)) {
    case pmuInches: return Value / 254.0;
    case pmuCentimeters: return Value / 100.0;
    case pmuPoints: return Value * 72.0 / 254.0;
    case pmuPicas: return Value * 6.0 / 254.0;
    default: return Value / 10.0;
  }
}

const TqzPreviewCursors& qzPreviewCursors() { return gCursors; }

TCursor AddCursorToScreenTable(HCURSOR Cursor) {
  if (!Cursor || !Screen) return 0;
  const HCURSOR idle = Screen->Cursors(0);
  for (int id = 100; id < 32768; ++id) {
    if (Screen->Cursors(id) == idle) {
      Screen->SetCursors(id, Cursor);
      return TCursor(id);
    }
  }
  DestroyCursor(Cursor);
  throw EOutOfResources("Out of Resources");
}

void qzPreVwInitialization() {
  TCursor ids[15] = {};
  for (int i = 0; i < 15; ++i) {
    HCURSOR c = LoadCursorFromResourceName(kCursorNames[i]);
    ids[i] = AddCursorToScreenTable(c);
    if (ids[i]) gOwnCursors.push_back(c);
  }
  gCursors.MarginsMoveHorz = ids[0];
  gCursors.MarginsMoveVert = ids[1];
  gCursors.ZoomIn = ids[2];
  gCursors.ZoomOut = ids[3];
  gCursors.ScrollFull = ids[4];
  gCursors.ScrollHorz = ids[5];
  gCursors.ScrollVert = ids[6];
  for (int i = 0; i < 8; ++i) gCursors.Wheel[i] = ids[7 + i];
}

void qzPreVwFinalization() {
  if (Screen) {
    const TCursor* all = &gCursors.MarginsMoveHorz;
    for (int i = 0; i < 7; ++i)
      if (all[i]) Screen->SetCursors(all[i], nullptr);
    for (TCursor c : gCursors.Wheel)
      if (c) Screen->SetCursors(c, nullptr);
  }
  for (HCURSOR c : gOwnCursors) DestroyCursor(c);
  gOwnCursors.clear();
  gCursors = TqzPreviewCursors();
}

// --- pages ----------------------------------------------------------------------------------

TRect TqzPreviewPage::SiteBounds() const {
  const int indent = fPreview->PageIndent();
  return TRect(fBounds.Left - 2, fBounds.Top - 2, fBounds.Right + indent - 2, fBounds.Bottom + indent - 2);
}
int TqzPreviewPage::Index() const { return fPreview->IndexOfPage(this); }
bool TqzPreviewPage::Selected() const { return Index() == fPreview->SelPageIndex(); }
bool TqzPreviewPage::PartVisible() const {
  TRect r;
  return IntersectRect(r, fBounds, fPreview->ClientRect());
}
bool TqzPreviewPage::FullVisible() const {
  TRect r;
  return IntersectRect(r, fBounds, fPreview->ClientRect()) && r == fBounds;
}
bool TqzPreviewPage::HasPoint(TPoint P) const {
  TRect r;
  return IntersectRect(r, SiteBounds(), fPreview->ClientRect()) && PtInRect(r, P);
}
TCursor TqzPreviewPage::GetCursor() const {
  return Selected() && fPreview->Zoomed() ? qzPreviewCursors().ZoomOut : qzPreviewCursors().ZoomIn;
}

// --- the control --------------------------------------------------------------------------

TCustomqzPreview::TCustomqzPreview(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  SetParentColor(false);
  // Both hint timers wait until a hint asks for them: the delay timer starts
  // when the mouse comes to rest on a margin line, the check timer when the
  // margin hint shows.
  fHintDelayTimer = new TTimer(this);
  fHintDelayTimer->SetEnabled(false);
  fHintDelayTimer->SetInterval(500);
  fHintDelayTimer->SetOnTimer(TNotifyEvent(this, &TCustomqzPreview::HintDelayTimerFired));
  fHintCheckTimer = new TTimer(this);
  fHintCheckTimer->SetEnabled(false);
  fHintCheckTimer->SetInterval(500);
  fHintCheckTimer->SetOnTimer(TNotifyEvent(this, &TCustomqzPreview::HintCheckTimerFired));
  fPageBackground = std::make_unique<TqzPreviewPageBackground>(this);
  RecreateMarginPen();
  CreateMargins();
  fOriginalPageSize = std::make_unique<TqzPointWrapper>();
  fOriginalPageSize->SetPoint(TPoint(2100, 2970));
  fOriginalPageSize->SetOnChanging(TqzPointChangingEvent(this, &TCustomqzPreview::PageSizeChanging));
  fOriginalPageSize->SetOnChanged(TNotifyEvent(this, &TCustomqzPreview::PageSizeChanged));
  fPageSizeInPixels = TPoint(LoMetricToPixelsX(2100), LoMetricToPixelsY(2970));
  Brush()->SetColor(GetColor());
  SetBounds(Left(), Top(), 320, 460);
}

TCustomqzPreview::~TCustomqzPreview() {
  fDestroying = true;
  if (fOptionsBehavior.Contains(pobStoreInRegistry) && !fRegistryPath.empty()) {
    try {
      SaveToRegistry(fRegistryPath);
    } catch (...) {
    }
  }
  fHintDelayTimer->SetEnabled(false);
  fHintCheckTimer->SetEnabled(false);
  fPageNumberHintWindow.reset();
  fMarginHintWindow.reset();
  fDraggingMargin = nullptr;
  if (fMarginPen) DeleteObject(fMarginPen);
  fMarginPen = nullptr;
  fPages.clear();
  fMargins.reset();
}

void TCustomqzPreview::CreateMargins() { fMargins.reset(NewMargins()); }
TqzPreviewPageMargins* TCustomqzPreview::NewMargins() { return new TqzPreviewPageMargins(this); }
TqzPreviewPage* TCustomqzPreview::NewPage() { return new TqzPreviewPage(this); }
TqzPreviewPage* TCustomqzPreview::AddPage() {
  fPages.emplace_back(NewPage());
  return fPages.back().get();
}

void TCustomqzPreview::Loaded() {
  TCustomControl::Loaded();
  DoCalcPageCount();
  if (fOptionsBehavior.Contains(pobStoreInRegistry) && !fRegistryPath.empty()) LoadFromRegistry(fRegistryPath);
}

// --- update bracket ---

void TCustomqzPreview::BeginUpdate() { ++fUpdateCount; }
void TCustomqzPreview::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount == 0 && !ComponentState().Contains(csLoading)) {
    DoCalcPageCount();
    Invalidate();
  }
}
void TCustomqzPreview::CancelUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
}
bool TCustomqzPreview::IsUpdating() const { return fUpdateCount > 0 || ComponentState().Contains(csLoading); }

// --- pages ---

void TCustomqzPreview::SetPageCount(int Value) {
  Value = std::max(Value, 0);
  if (Value == PageCount()) return;
  while (PageCount() > Value) fPages.pop_back();
  while (PageCount() < Value) AddPage();
  if (fDestroying || ComponentState().Contains(csDestroying)) return;
  int found = -1;
  for (int i = std::min(fSelPageIndex, PageCount() - 1); i >= 0; --i)
    if (CanSelectPage(i)) {
      found = i;
      break;
    }
  if (found < 0)
    for (int i = 0; i < PageCount(); ++i)
      if (CanSelectPage(i)) {
        found = i;
        break;
      }
  SetSelPageIndex(found);
  // The selection always names an existing page or none.
  if (fSelPageIndex >= PageCount()) SetSelPageIndex(-1);
  UpdateLayout();
}

int TCustomqzPreview::IndexOfPage(const TqzPreviewPage* Page) const {
  for (int i = 0; i < PageCount(); ++i)
    if (fPages[size_t(i)].get() == Page) return i;
  return -1;
}

int TCustomqzPreview::PageIndexFromPoint(TPoint P) const {
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->HasPoint(P)) return i;
  return -1;
}

void TCustomqzPreview::GetPartVisiblePageRange(int& First, int& Last) const {
  First = Last = -1;
  for (int i = 0; i < PageCount(); ++i) {
    if (Pages(i)->PartVisible()) {
      if (First < 0) First = i;
      Last = i;
    } else if (First >= 0)
      break;
  }
}

void TCustomqzPreview::GetVisiblePageRange(int& First, int& Last) const {
  First = Last = -1;
  for (int i = 0; i < PageCount(); ++i) {
    if (Pages(i)->FullVisible()) {
      if (First < 0) First = i;
      Last = i;
    } else if (First >= 0)
      break;
  }
}

// --- selection ---

bool TCustomqzPreview::CanSelectPage(int PageIndex) {
  bool can = true;
  if (fOnSelectingPage) fOnSelectingPage(this, PageIndex, can);
  return can;
}
void TCustomqzPreview::DoSelectedPageChanging() {
  if (fOnSelectedPageChanging) fOnSelectedPageChanging(this, fSelPageIndex);
}
void TCustomqzPreview::DoSelectedPageChanged() {
  if (fOnSelectedPageChanged) fOnSelectedPageChanged(this, fSelPageIndex);
}

void TCustomqzPreview::SetSelPageIndex(int Value) {
  Value = qzClamp(Value, -1, PageCount() - 1);
  if (Value == fSelPageIndex) return;
  if (Value != -1 && !CanSelectPage(Value)) return;
  DoSelectedPageChanging();
  if (fSelPageIndex >= 0 && fSelPageIndex < PageCount()) InvalidatePageBorder(fSelPageIndex);
  InvalidateMargins();
  fSelPageIndex = Value;
  if (Value >= 0) {
    InvalidatePageBorder(Value);
    InvalidateMargins();
    MakeVisible(Value);
  }
  DoSelectedPageChanged();
}

void TCustomqzPreview::SelectFirstPage() {
  for (int i = 0; i < PageCount(); ++i) {
    if (i == fSelPageIndex) return;  // already the first page that may be selected
    if (CanSelectPage(i)) {
      SetSelPageIndex(i);
      return;
    }
  }
}
void TCustomqzPreview::SelectLastPage() {
  for (int i = PageCount() - 1; i >= 0; --i) {
    if (i == fSelPageIndex) return;
    if (CanSelectPage(i)) {
      SetSelPageIndex(i);
      return;
    }
  }
}
void TCustomqzPreview::SelectNextPage() {
  for (int i = fSelPageIndex + 1; i < PageCount(); ++i)
    if (CanSelectPage(i)) {
      SetSelPageIndex(i);
      return;
    }
}
void TCustomqzPreview::SelectPrevPage() {
  if (fSelPageIndex < 0) return;
  for (int i = fSelPageIndex - 1; i >= 0; --i)
    if (CanSelectPage(i)) {
      SetSelPageIndex(i);
      return;
    }
}

// --- page size ---

TPoint TCustomqzPreview::PageSize() const {
  const TPoint p = fOriginalPageSize ? fOriginalPageSize->Point() : TPoint(2100, 2970);
  return fOrientation == ppoLandscape ? TPoint(p.Y, p.X) : p;
}

TPoint TCustomqzPreview::ZoomedPageSize() const {
  return TPoint(MulDiv(fPageSizeInPixels.X, fZoomFactor, 100), MulDiv(fPageSizeInPixels.Y, fZoomFactor, 100));
}

void TCustomqzPreview::PageSizeChanging(TObject*, TPoint& NewPoint, int) {
  NewPoint.X = std::max(NewPoint.X, fMinPrintableExtent.X);
  NewPoint.Y = std::max(NewPoint.Y, fMinPrintableExtent.Y);
}
void TCustomqzPreview::PageSizeChanged(TObject*) { UpdatePageSize(); }

void TCustomqzPreview::UpdatePageSize() {
  const TPoint size = PageSize();
  fPageSizeInPixels = TPoint(LoMetricToPixelsX(size.X), LoMetricToPixelsY(size.Y));
  RevalidateMargins();
  UpdateLayout();
}

void TCustomqzPreview::SetOrientation(TqzPreviewPaperOrientation Value) {
  if (Value == fOrientation) return;
  if (fOptionsBehavior.Contains(pobAutoSwapMargins) && fMargins) {
    BeginUpdate();
    TqzPreviewPageMargins* m = fMargins.get();
    const int l = m->Left()->Value(), t = m->Top()->Value(), r = m->Right()->Value(), b = m->Bottom()->Value();
    if (Value == ppoLandscape) {
      m->Left()->SetValue(b);
      m->Top()->SetValue(l);
      m->Right()->SetValue(t);
      m->Bottom()->SetValue(r);
    } else {
      m->Bottom()->SetValue(l);
      m->Right()->SetValue(b);
      m->Top()->SetValue(r);
      m->Left()->SetValue(t);
    }
    CancelUpdate();
  }
  fOrientation = Value;
  UpdatePageSize();
}

// --- grid of page cells ---

int TCustomqzPreview::ColCount() {
  const int W = fPageSizeInPixels.X, Z = fZoomFactor, I = fPageIndent;
  int n;
  switch (fZoomMode) {
    case pzmPageWidth: n = 1; break;
    case pzmPages: n = (MulDiv(ClientWidth(), 100, Z) - 13) / (W + 13); break;
    default: n = (ClientWidth() - I) / std::max(1, ZoomedPageSize().X + I); break;
  }
  n = std::max(std::min(n, PageCount()), 1);
  if (fZoomMode == pzmPages) n = std::min(n, fPageXCount);
  return n;
}

int TCustomqzPreview::RowCount() {
  const int cols = ColCount();
  return PageCount() / cols + (PageCount() % cols ? 1 : 0);
}

int TCustomqzPreview::GetVisibleRowCount() {
  if (fZoomMode == pzmPageWidth) return 1;
  int n = (MulDiv(ClientHeight(), 100, fZoomFactor) - 13) / (fPageSizeInPixels.Y + 13);
  n = std::max(n, 1);
  if (fZoomMode == pzmPages) n = std::min(n, fPageYCount);
  return n;
}

int TCustomqzPreview::ContentWidth() {
  if (PageCount() == 0 || fZoomMode == pzmPageWidth) return ClientWidth();
  return (ZoomedPageSize().X + fPageIndent) * ColCount() + fPageIndent;
}

int TCustomqzPreview::ContentHeight() { return (ZoomedPageSize().Y + fPageIndent) * RowCount() + fPageIndent; }

void TCustomqzPreview::LayoutPages(int TopPosition, int ContentW, int ContentH) {
  const TRect client = ClientRect();
  const int I = fPageIndent;
  const bool noCentre = fOptionsBehavior.Contains(pobNonCenterizePages);
  int x0 = ContentW > client.Width() || noCentre ? I : (client.Right - (ContentW - 2 * I)) / 2;
  int y0 = ContentH > client.Height() || noCentre ? I : (client.Bottom - (ContentH - 2 * I)) / 2;
  if (fZoomFactor == fMinZoomFactor) {
    x0 = std::max(x0, I);
    y0 = std::max(y0, I);
  }
  const TPoint size = ZoomedPageSize();
  const int cols = ColCount(), rows = RowCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int index = c + cols * r;
      if (index >= PageCount()) break;
      const int left = x0 + c * (size.X + I) - fLeftPos, top = y0 + r * (size.Y + I) - TopPosition;
      Pages(index)->SetBounds(TRect(left, top, left + size.X, top + size.Y));
    }
}

void TCustomqzPreview::UpdateLayout() {
  if (!HandleAllocated() || fDestroying) return;
  int firstFull = -1, lastFull = -1;
  GetVisiblePageRange(firstFull, lastFull);
  int anchor = firstFull;
  if (fSelPageIndex >= 0 && fSelPageIndex < PageCount() && Pages(fSelPageIndex)->PartVisible())
    anchor = fSelPageIndex;
  auto finish = [&] {
    UpdateScrollBars();
    SetLeftPos(fLeftPos);
    SetTopPos(fTopPos);
    MakeVisible(firstFull);
    if (anchor != firstFull) MakeVisible(anchor);
    if (fUpdateCount == 0) Invalidate();
  };
  fInLayout = true;
  try {
    const int W = fPageSizeInPixels.X, H = fPageSizeInPixels.Y;
    if (fZoomMode == pzmPageWidth) {
      SetZoomFactor(MulDiv(ClientWidth(), 100, W + 26));
    } else if (fZoomMode == pzmPages) {
      auto fit = [this](int extent, int page, int count) {
        int z = fMinZoomFactor, n = count;
        for (; n >= 1; --n) {
          z = MulDiv(extent - 4 * n - 4, 100, n * (page + 9) + 9);
          if (z >= fMinZoomFactor) break;
        }
        z = std::max(z, fMinZoomFactor);
        // The factor is rounded; where that leaves too little room for the n
        // pages by the column and row counts' measure, one less fits them.
        while (n >= 1 && z > fMinZoomFactor && (MulDiv(extent, 100, z) - 13) / (page + 13) < n) --z;
        return z;
      };
      SetZoomFactor(std::min(fit(ClientWidth(), W, fPageXCount), fit(ClientHeight(), H, fPageYCount)));
    }
  } catch (...) {
    fInLayout = false;
    finish();
    throw;
  }
  fInLayout = false;
  finish();
}

// --- zoom ---

void TCustomqzPreview::SetZoomFactor(int Value) {
  Value = qzClamp(Value, fMinZoomFactor, fMaxZoomFactor);
  if (Value == fZoomFactor) return;
  fZoomFactor = Value;
  if (!fInLayout) fZoomMode = pzmNone;
  if (!fInZoomToggle) fZoomed = fZoomFactor >= 100;
  fPageIndent = PageIndentAt(fZoomFactor);
  if (fZoomMode == pzmNone) {
    const bool old = fNoWindowScroll;
    fNoWindowScroll = true;
    try {
      UpdateLayout();
    } catch (...) {
      fNoWindowScroll = old;
      throw;
    }
    fNoWindowScroll = old;
  } else if (!IsUpdating())
    Invalidate();
  DoZoomFactorChanged();
}

void TCustomqzPreview::SetZoomMode(TqzPreviewZoomMode Value) {
  if (Value == fZoomMode) return;
  fZoomMode = Value;
  UpdateLayout();
  DoZoomModeChanged();
}

void TCustomqzPreview::SetMinZoomFactor(int Value) {
  Value = qzClamp(Value, 5, fMaxZoomFactor);
  fMinZoomFactor = Value;
  if (fZoomFactor < Value) SetZoomFactor(Value);
}
void TCustomqzPreview::SetMaxZoomFactor(int Value) {
  Value = std::max(Value, fMinZoomFactor);
  fMaxZoomFactor = Value;
  if (fZoomFactor > Value) SetZoomFactor(Value);
}
void TCustomqzPreview::SetZoomStep(int Value) { fZoomStep = std::max(Value, 1); }

void TCustomqzPreview::SetPageXCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == fPageXCount) return;
  fPageXCount = Value;
  SetZoomMode(pzmPages);
  UpdateLayout();
}
void TCustomqzPreview::SetPageYCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == fPageYCount) return;
  fPageYCount = Value;
  SetZoomMode(pzmPages);
  UpdateLayout();
}
void TCustomqzPreview::SetPageXYCount(int XCount, int YCount) {
  BeginUpdate();
  try {
    SetPageXCount(XCount);
    SetPageYCount(YCount);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzPreview::SetZoomed(bool Value) {
  fInZoomToggle = true;
  try {
    if (Value && !fZoomed) {
      fZoomed = true;
      fRememberedZoomFactor = fZoomFactor;
      fRememberedZoomMode = fZoomMode;
      SetZoomFactor(100);
    } else if (fZoomed) {
      if (fZoomFactor == 100) {
        fZoomed = false;
        SetZoomMode(fRememberedZoomMode);
        SetZoomFactor(fRememberedZoomFactor);
      } else
        SetZoomFactor(100);
    }
  } catch (...) {
    fInZoomToggle = false;
    throw;
  }
  fInZoomToggle = false;
  if (HandleAllocated()) UpdateWindow(Handle());
}

void TCustomqzPreview::DoZoomFactorChanged() {
  if (fOnZoomFactorChanged) fOnZoomFactorChanged(this);
}
void TCustomqzPreview::DoZoomModeChanged() {
  if (fOnZoomModeChanged) fOnZoomModeChanged(this);
}

// --- scrolling ---

void TCustomqzPreview::MakeVisible(int PageIndex) {
  if (!HandleAllocated() || PageIndex < 0 || PageIndex >= PageCount()) return;
  LayoutPages(fTopPos, ContentWidth(), ContentHeight());
  const TRect s = Pages(PageIndex)->SiteBounds();
  int dx = std::max(0, s.Right - ClientWidth());
  if (s.Left - dx < 0) dx = s.Left;
  int dy = std::max(0, s.Bottom - ClientHeight());
  if (s.Top - dy < 0) dy = s.Top;
  SetLeftPos(fLeftPos + dx);
  SetTopPos(fTopPos + dy);
  LayoutPages(fTopPos, ContentWidth(), ContentHeight());
}

void TCustomqzPreview::SetLeftPos(int Value) {
  Value = std::max(0, std::min(Value, ContentWidth() - ClientWidth()));
  if (Value == fLeftPos) return;
  if (HandleAllocated() && !fNoWindowScroll)
    ScrollWindowEx(Handle(), fLeftPos - Value, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  fLeftPos = Value;
  UpdateScrollBars();
}

void TCustomqzPreview::SetTopPos(int Value) {
  Value = std::max(0, std::min(Value, ContentHeight() - ClientHeight()));
  if (Value == fTopPos) return;
  if (HandleAllocated() && !fNoWindowScroll)
    ScrollWindowEx(Handle(), 0, fTopPos - Value, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  fTopPos = Value;
  UpdateScrollBars();
}

void TCustomqzPreview::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const bool autoHide = fOptionsView.Contains(povAutoHideScrollBars);
  auto setBar = [&](int bar) {
    TScrollInfo info;
    info.fMask = SIF_ALL | (autoHide ? 0 : SIF_DISABLENOSCROLL);
    const bool horz = bar == SB_HORZ;
    int extent = horz ? ContentWidth() : ContentHeight();
    if (fZoomMode == pzmPages) extent -= fPageIndent;
    info.nMin = 0;
    info.nMax = std::max(0, extent - 1);
    info.nPage = UINT(std::max(0, horz ? ClientWidth() : ClientHeight()));
    info.nPos = horz ? fLeftPos : fTopPos;
    FlatSB_SetScrollInfo(Handle(), bar, info, true);
  };
  const bool h = fScrollBars == ssHorizontal || fScrollBars == ssBoth;
  const bool v = fScrollBars == ssVertical || fScrollBars == ssBoth;
  if (h) setBar(SB_HORZ);
  if (v) setBar(SB_VERT);
  if (autoHide && fScrollBars == ssBoth) {
    setBar(SB_HORZ);
    setBar(SB_VERT);
  }
}

bool TCustomqzPreview::CanScrollHorz() {
  if (fZoomMode == pzmPageWidth) return false;
  return ClientWidth() < ContentWidth() - (fZoomMode == pzmPages ? fPageIndent : 0);
}
bool TCustomqzPreview::CanScrollVert() {
  return ClientHeight() < ContentHeight() - (fZoomMode == pzmPages ? fPageIndent : 0);
}
bool TCustomqzPreview::CanScroll(int Direction) {
  if (Direction == 0 || Direction == 2) {
    if (fZoomMode == pzmPages && PageCount() == 1) return false;
    return CanScrollHorz();
  }
  return CanScrollVert();
}
void TCustomqzPreview::ScrollLine(int Direction) {
  switch (Direction) {
    case 0: Perform(WM_HSCROLL, SB_LINELEFT, 0); break;
    case 1: Perform(WM_VSCROLL, SB_LINEUP, 0); break;
    case 2: Perform(WM_HSCROLL, SB_LINERIGHT, 0); break;
    default: Perform(WM_VSCROLL, SB_LINEDOWN, 0); break;
  }
}

void TCustomqzPreview::SetScrollBars(TScrollStyle Value) {
  if (Value == fScrollBars) return;
  fScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

// --- hit testing ---

TqzPreviewHitTests TCustomqzPreview::HitTest(TPoint P) const {
  TqzPreviewHitTests result;
  if (!PtInRect(const_cast<TCustomqzPreview*>(this)->ClientRect(), P)) return result;
  if (PageIndexFromPoint(P) < 0) {
    result.Include(phtNoWhere);
    return result;
  }
  result.Include(phtPage);
  if (fSelPageIndex >= 0 && fMargins)
    for (int i = 0; i < fMargins->Count(); ++i) {
      TqzPreviewPageMargin* m = fMargins->Margins(i);
      if (m->HasPoint(P)) result.Include(m->GetHitTestCode());
    }
  return result;
}

// --- repainting ---

void TCustomqzPreview::InvalidatePage(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount()) return;
  TRect r;
  if (IntersectRect(r, Pages(Index)->Bounds(), ClientRect())) InvalidateRect(Handle(), &r, false);
}

void TCustomqzPreview::InvalidatePages() {
  if (!HandleAllocated() || PageCount() == 0) return;
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->PartVisible()) InvalidatePage(i);
}

void TCustomqzPreview::InvalidatePageBorder(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount()) return;
  const TRect site = Pages(Index)->SiteBounds();
  TRect inner = Pages(Index)->Bounds();
  InflateRect(inner, -(fSelectionFrameWidth - 1), -(fSelectionFrameWidth - 1));
  HRGN rgn = CreateRectRgnIndirect(site);
  HRGN hole = CreateRectRgnIndirect(inner);
  CombineRgn(rgn, rgn, hole, RGN_DIFF);
  InvalidateRgn(Handle(), rgn, false);
  DeleteObject(hole);
  DeleteObject(rgn);
}

void TCustomqzPreview::SetSelectionFrameWidth(int Value) {
  Value = std::max(Value, 2);
  if (Value == fSelectionFrameWidth) return;
  fSelectionFrameWidth = Value;
  InvalidatePageBorder(fSelPageIndex);
}

// --- texts ---

void TCustomqzPreview::MarginValueToString(int Value, String& Text) const {
  const TqzPreviewMeasurementUnits units = ActualMeasurementUnits();
  const bool extra = units == pmuInches || units == pmuCentimeters || units == pmuPicas;
  Text = FormatFloat(extra ? "########0.##" : "########0.#", LoMetricToUnits(Value, units)) + " ";
  switch (units) {
    case pmuInches: Text += sqzUnitInches; break;
    case pmuCentimeters: Text += sqzUnitCM; break;
    case pmuPoints: Text += sqzUnitPoints; break;
    case pmuPicas: Text += sqzUnitPicas; break;
    default: Text += sqzUnitMM; break;
  }
}
String TCustomqzPreview::MarginValueToString(int Value) const {
  String s;
  MarginValueToString(Value, s);
  return s;
}

void TCustomqzPreview::PageSizeToString(String& Text) const {
  Text = MarginValueToString(fOriginalPageSize->X()) + " x " + MarginValueToString(fOriginalPageSize->Y());
}

String TCustomqzPreview::GetNoPagesText() const { return sqzNoPages; }
String TCustomqzPreview::NoPagesText() const { return fNoPagesTextAssigned ? fNoPagesText : GetNoPagesText(); }
void TCustomqzPreview::SetNoPagesText(const String& Value) {
  fNoPagesText = Value;
  fNoPagesTextAssigned = true;
  if (PageCount() == 0) Invalidate();
}
void TCustomqzPreview::SetIsNoPagesTextAssigned(bool Value) {
  if (Value) fNoPagesTextAssigned = true;
}

void TCustomqzPreview::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "NoPagesText", [this](TReader* Reader) { SetNoPagesText(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(fNoPagesText); },
      fNoPagesTextAssigned && !fNoPagesText.empty());
  Filer->DefineProperty(
      "IsNoPagesTextAssigned", [this](TReader* Reader) { SetIsNoPagesTextAssigned(Reader->ReadBoolean()); },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, fNoPagesTextAssigned && fNoPagesText.empty());
  // The margins' captions: an assigned one that differs from the default, or
  // the flag alone for an assigned empty one.
  static const char* const kSides[] = {"Left", "Top", "Right", "Bottom", "Header", "Footer"};
  for (int i = 0; i < fMargins->Count() && i < 6; ++i) {
    TqzPreviewPageMargin* m = fMargins->Margins(i);
    const String prefix = String("Margins.") + kSides[i] + ".";
    const String caption = m->IsCaptionAssigned() ? m->GetCaption() : String();
    Filer->DefineProperty(
        prefix + "Caption", [m](TReader* Reader) { m->SetCaption(Reader->ReadString()); },
        [caption](TWriter* Writer) { Writer->WriteString(caption); },
        m->IsCaptionAssigned() && !caption.empty() && caption != m->GetDefaultCaption());
    Filer->DefineProperty(
        prefix + "IsCaptionAssigned", [m](TReader* Reader) { m->SetIsCaptionAssigned(Reader->ReadBoolean()); },
        [](TWriter* Writer) { Writer->WriteBoolean(true); }, m->IsCaptionAssigned() && caption.empty());
  }
}

// --- stored options ---

void TCustomqzPreview::LoadFromRegistry(const String& Key) {
  TRegistry reg;
  try {
    reg.SetRootKey(HKEY_CURRENT_USER);
    // Reading never creates the key.
    if (!reg.OpenKey(Key, false)) return;
    auto read = [&reg](const char* name, auto apply) {
      if (reg.ValueExists(name)) apply(reg.ReadInteger(name));
    };
    read("OptionHint", [this](int v) { SetOptionsHint(OptionsFromByte<TqzPreviewOptionHint>(v)); });
    read("OptionView", [this](int v) { SetOptionsView(OptionsFromByte<TqzPreviewOptionView>(v)); });
    read("OptionZoom", [this](int v) { SetOptionsZoom(OptionsFromByte<TqzPreviewOptionZoom>(v)); });
    read("ZoomStep", [this](int v) { SetZoomStep(v); });
    read("MarginColor", [this](int v) { SetMarginColor(TColor(v)); });
    read("MeasurementUnits", [this](int v) {
      if (v >= pmuDefault && v <= pmuPicas) fMeasurementUnits = TqzPreviewMeasurementUnits(v);
    });
    read("Orientation", [this](int v) {
      if (v == ppoPortrait || v == ppoLandscape) SetOrientation(TqzPreviewPaperOrientation(v));
    });
    if (fOptionsStore.Contains(posZoom)) {
      read("ZoomFactor", [this](int v) { SetZoomFactor(v); });
      read("ZoomMode", [this](int v) {
        if (v >= pzmNone && v <= pzmPages) SetZoomMode(TqzPreviewZoomMode(v));
      });
      if (fZoomMode == pzmPages) {
        read("PageXCount", [this](int v) { SetPageXCount(v); });
        read("PageYCount", [this](int v) { SetPageYCount(v); });
      }
    }
  } catch (const ERegistryException&) {
  }
}

void TCustomqzPreview::SaveToRegistry(const String& Key) {
  TRegistry reg;
  try {
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteInteger("OptionHint", OptionsToByte(fOptionsHint));
    reg.WriteInteger("OptionView", OptionsToByte(fOptionsView));
    reg.WriteInteger("OptionZoom", OptionsToByte(fOptionsZoom));
    reg.WriteInteger("ZoomStep", fZoomStep);
    reg.WriteInteger("MarginColor", Integer(fMarginColor));
    reg.WriteInteger("MeasurementUnits", fMeasurementUnits);
    reg.WriteInteger("Orientation", fOrientation);
    if (fOptionsStore.Contains(posZoom)) {
      reg.WriteInteger("ZoomFactor", fZoomFactor);
      reg.WriteInteger("ZoomMode", fZoomMode);
      if (fZoomMode == pzmPages) {
        reg.WriteInteger("PageXCount", fPageXCount);
        reg.WriteInteger("PageYCount", fPageYCount);
      }
    }
  } catch (const ERegistryException&) {
  }
}

// --- properties ---

void TCustomqzPreview::SetOptionsBehavior(TqzPreviewOptionsBehavior Value) {
  if (Value == fOptionsBehavior) return;
  const bool dragChanged = Value.Contains(pobAllowDragMargins) != fOptionsBehavior.Contains(pobAllowDragMargins);
  fOptionsBehavior = Value;
  if (dragChanged && fMargins)
    for (int i = 0; i < fMargins->Count(); ++i)
      fMargins->Margins(i)->SetEnabled(Value.Contains(pobAllowDragMargins));
  if (HandleAllocated()) UpdateLayout();
}

void TCustomqzPreview::SetOptionsView(TqzPreviewOptionsView Value) {
  if (Value == fOptionsView) return;
  const bool marginsChanged = Value.Contains(povMargins) != fOptionsView.Contains(povMargins);
  fOptionsView = Value;
  if (marginsChanged && fMargins)
    for (int i = 0; i < fMargins->Count(); ++i) fMargins->Margins(i)->SetVisible(Value.Contains(povMargins));
  if (HandleAllocated()) {
    UpdateScrollBars();
    Invalidate();
  }
}

void TCustomqzPreview::SetMarginColor(TColor Value) {
  if (Value == fMarginColor && fMarginPen) return;
  fMarginColor = Value;
  RecreateMarginPen();
  InvalidateMargins();
}

void TCustomqzPreview::RecreateMarginPen() {
  if (fMarginPen) DeleteObject(fMarginPen);
  fMarginPen = CreatePen(PS_DOT, 1, ColorToRGB(fMarginColor));
}

void TCustomqzPreview::SetMargins(const TqzPreviewPageMargins* Value) {
  fMargins->Assign(Value);
  if (!IsUpdating()) Invalidate();
}

void TCustomqzPreview::SetMinFooterSize(int Value) {
  Value = std::max(Value, 0);
  if (Value == fMinFooterSize) return;
  const TqzPreviewPageMargins* m = fMargins.get();
  Value = std::min(Value, PageSize().Y - fMinPrintableExtent.Y - fMinHeaderSize - m->Footer()->Value() -
                              m->Header()->Value());
  fMinFooterSize = std::max(Value, 0);
  if (m->Bottom()->Value() < fMinFooterSize + m->Footer()->Value())
    m->Bottom()->SetValue(fMinFooterSize + m->Footer()->Value());
}

void TCustomqzPreview::SetMinHeaderSize(int Value) {
  Value = std::max(Value, 0);
  if (Value == fMinHeaderSize) return;
  const TqzPreviewPageMargins* m = fMargins.get();
  Value = std::min(Value, PageSize().Y - fMinPrintableExtent.Y - fMinFooterSize - m->Footer()->Value() -
                              m->Header()->Value());
  fMinHeaderSize = std::max(Value, 0);
  if (m->Top()->Value() < fMinHeaderSize + m->Header()->Value())
    m->Top()->SetValue(fMinHeaderSize + m->Header()->Value());
}

void TCustomqzPreview::SetMinPrintableExtent(TPoint Value) {
  const TPoint size = PageSize();
  const TqzPreviewPageMargins* m = fMargins.get();
  fMinPrintableExtent.X = qzClamp(Value.X, 0, std::max(0, size.X - m->Left()->Value() - m->Right()->Value()));
  fMinPrintableExtent.Y = qzClamp(Value.Y, 0, std::max(0, size.Y - m->Top()->Value() - m->Bottom()->Value()));
}

void TCustomqzPreview::RevalidateMargins() {
  if (!fMargins) return;
  for (int i = 0; i < fMargins->Count(); ++i) {
    TqzPreviewPageMargin* m = fMargins->Margins(i);
    m->SetValue(m->Value());
  }
}

TqzPreviewPageMargin* TCustomqzPreview::MarginFromPoint(TPoint P) const {
  if (fSelPageIndex < 0 || !fMargins) return nullptr;
  for (int i = fMargins->Count() - 1; i >= 0; --i)
    if (fMargins->Margins(i)->HasPoint(P)) return fMargins->Margins(i);
  return nullptr;
}

void TCustomqzPreview::SetOnCalcPageCount(TNotifyEvent Value) {
  fOnCalcPageCount = std::move(Value);
  if (fOnCalcPageCount) DoCalcPageCount();
}

void TCustomqzPreview::DoCalcPageCount() {
  if (fUpdateCount > 0) return;
  if (fOnCalcPageCount) fOnCalcPageCount(this);
}

void TCustomqzPreview::DoDrawPageContent(const TRect& R, int PageIndex) {
  if (fOnDrawPageContent) fOnDrawPageContent(this, Canvas(), R, PageIndex);
}

void TCustomqzPreview::DoMarginChanged(TqzPreviewPageMargin* Margin) {
  if (fOnMarginChanged) fOnMarginChanged(this, Margin);
  if (Margin && Margin->IsPageMargin()) DoCalcPageCount();
}
void TCustomqzPreview::DoBeforeDragMargin(TqzPreviewPageMargin* Margin) {
  if (fOnBeforeDragMargin) fOnBeforeDragMargin(this, Margin);
}
void TCustomqzPreview::DoDragMargin(TqzPreviewPageMargin* Margin) {
  if (fOnDragMargin) fOnDragMargin(this, Margin);
}
void TCustomqzPreview::DoAfterDragMargin(TqzPreviewPageMargin* Margin) {
  if (fOnAfterDragMargin) fOnAfterDragMargin(this, Margin);
}
