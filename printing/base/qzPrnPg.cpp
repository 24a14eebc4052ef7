// The printer page and the shared default page.
#include "printing/base/qzPrnPg.h"

#include <algorithm>
#include <optional>

#include "platform/gui/Forms.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzRectWrapper)
IMPLEMENT_CLASS(TqzPointWrapper)
IMPLEMENT_CLASS(TqzPrinterPageObject)
IMPLEMENT_CLASS(TCustomqzPageObject)
IMPLEMENT_CLASS(TqzPageHeader)
IMPLEMENT_CLASS(TqzPageFooter)
IMPLEMENT_CLASS(TqzPrinterPage)

// --- wrappers ------------------------------------------------------------------------

void TqzRectWrapper::Assign(const TPersistent* Source) {
  const auto* r = dynamic_cast<const TqzRectWrapper*>(Source);
  if (!r) return TPersistent::Assign(Source);
  SetRect(r->Rect());
}

void TqzRectWrapper::SetSide(int Index, int Value) {
  if (Index < 0 || Index > 3 || fSides[size_t(Index)] == Value) return;
  fSides[size_t(Index)] = Value;
  if (fOnChange) fOnChange(this, Index);
}

void TqzRectWrapper::SetRect(const TRect& R) {
  const std::array<int, 4> sides{R.Left, R.Top, R.Right, R.Bottom};
  if (sides == fSides) return;
  fSides = sides;
  if (fOnChange) fOnChange(this, -1);
}

void TqzPointWrapper::Assign(const TPersistent* Source) {
  const auto* p = dynamic_cast<const TqzPointWrapper*>(Source);
  if (!p) return TPersistent::Assign(Source);
  SetPoint(p->Point());
}

void TqzPointWrapper::SetPoint(TPoint Value) {
  if (Value == fPoint) return;
  if (fOnChanging) {
    const int changing = (Value.X != fPoint.X ? pwcX : 0) | (Value.Y != fPoint.Y ? pwcY : 0);
    fOnChanging(this, Value, changing);
    if (Value == fPoint) return;
  }
  fPoint = Value;
  if (fOnChanged) fOnChanged(this);
}

// --- page objects ----------------------------------------------------------------------

TqzPrinterPageObject::TqzPrinterPageObject() = default;
TqzPrinterPageObject::~TqzPrinterPageObject() = default;

TqzBackground* TqzPrinterPageObject::Background() const {
  if (!fBackground) fBackground = std::make_unique<TqzBackground>();
  return fBackground.get();
}

void TqzPrinterPageObject::Assign(const TPersistent* Source) {
  const auto* o = dynamic_cast<const TqzPrinterPageObject*>(Source);
  if (!o) return TqzBaseObject::Assign(Source);
  // Two backgrounds never asked for are both the default one.
  if (fBackground || o->fBackground) Background()->Assign(o->Background());
}

TCustomqzPageObject::TCustomqzPageObject() : fFont(std::make_unique<TFont>()) {
  fFont->SetName("Times New Roman");
  fFont->SetSize(10);
}

TCustomqzPageObject::~TCustomqzPageObject() = default;

TStrings* TCustomqzPageObject::GetTitleByPart(int Part) const {
  std::unique_ptr<TStrings>& title = fTitles.at(size_t(Part));
  if (!title) title = std::make_unique<TStringList>();
  return title.get();
}

void TCustomqzPageObject::Assign(const TPersistent* Source) {
  const auto* o = dynamic_cast<const TCustomqzPageObject*>(Source);
  if (!o) return TqzPrinterPageObject::Assign(Source);
  TqzPrinterPageObject::Assign(Source);
  for (size_t i = 0; i < fTitles.size(); ++i)
    if (fTitles[i] || o->fTitles[i]) GetTitleByPart(int(i))->Assign(o->GetTitleByPart(int(i)));
  fAlignY = o->fAlignY;
  fFont->Assign(o->fFont.get());
}

void TCustomqzPageObject::SetTextAlignY(int Part, TqzTextAlignY Value) {
  if (Part < 0 || Part > 2) return;
  fAlignY[size_t(Part)] = Value;
}

bool TCustomqzPageObject::HasTitles() const {
  return std::any_of(fTitles.begin(), fTitles.end(), [](const auto& t) { return t && t->Count() > 0; });
}

// --- the printer page ---------------------------------------------------------------

namespace {

constexpr int kMinPrintableExtentMM = 50000;  // thousandths of a millimetre

bool LocaleUsesInches() { return Trim(GetLocaleInfo(LOCALE_IMEASURE)) == "1"; }

// Thousandths of a millimetre and of an inch.
int MMToInches(int v) { return MulDiv(v, 10, 254); }
int InchesToMM(int v) { return MulDiv(v, 254, 10); }

}  // namespace

TqzPrinterPage::TqzPrinterPage()
    : fPageSize(std::make_unique<TqzPointWrapper>()),
      fMargins(std::make_unique<TqzRectWrapper>()),
      fMinMargins(std::make_unique<TqzRectWrapper>()),
      fPageHeader(std::make_unique<TqzPageHeader>()),
      fPageFooter(std::make_unique<TqzPageFooter>()) {
  fPageSize->SetPoint(TPoint(210000, 297000));
  fMargins->SetRect(TRect(12700, 12700, 12700, 12700));
  fInches = GetRealMeasurementUnits() == muInches;
  if (fInches) ConvertLengths(true);
  fMargins->SetOnChange(TEvent<void(TObject*, int)>(this, &TqzPrinterPage::MarginChanged));
  fPageSize->SetOnChanged(TNotifyEvent(this, &TqzPrinterPage::PageSizeChanged));
}

TqzPrinterPage::~TqzPrinterPage() = default;

void TqzPrinterPage::ConvertLengths(bool toInches) {
  auto conv = [toInches](int v) { return toInches ? MMToInches(v) : InchesToMM(v); };
  BeginUpdate();
  fPageSize->SetPoint(TPoint(conv(fPageSize->X()), conv(fPageSize->Y())));
  const TRect m = fMargins->Rect(), mm = fMinMargins->Rect();
  fMargins->SetRect(TRect(conv(m.Left), conv(m.Top), conv(m.Right), conv(m.Bottom)));
  fMinMargins->SetRect(TRect(conv(mm.Left), conv(mm.Top), conv(mm.Right), conv(mm.Bottom)));
  fHeader = conv(fHeader);
  fFooter = conv(fFooter);
  fInches = toInches;
  EndUpdate();
}

void TqzPrinterPage::Assign(const TPersistent* Source) {
  const auto* p = dynamic_cast<const TqzPrinterPage*>(Source);
  if (!p) return TqzPrinterPageObject::Assign(Source);
  if (p == this) return;
  BeginUpdate();
  TqzPrinterPageObject::Assign(Source);
  fMeasurementUnits = p->fMeasurementUnits;
  fInches = p->fInches;
  fOrientation = p->fOrientation;
  fPageSize->SetPoint(p->fPageSize->Point());
  fDMPaper = p->fDMPaper;
  fPaperSource = p->fPaperSource;
  fMargins->Assign(p->fMargins.get());
  fMinMargins->Assign(p->fMinMargins.get());
  fHeader = p->fHeader;
  fFooter = p->fFooter;
  fPageHeader->Assign(p->fPageHeader.get());
  fPageFooter->Assign(p->fPageFooter.get());
  fScaleMode = p->fScaleMode;
  fScaleFactor = p->fScaleFactor;
  fFitToPagesByWide = p->fFitToPagesByWide;
  fFitToPagesByTall = p->fFitToPagesByTall;
  fPageOrder = p->fPageOrder;
  fGrayShading = p->fGrayShading;
  fCenterOnPageH = p->fCenterOnPageH;
  fCenterOnPageV = p->fCenterOnPageV;
  fReverseTitlesOnEvenPages = p->fReverseTitlesOnEvenPages;
  fAutoSwapMargins = p->fAutoSwapMargins;
  PageParamsChanged(ucAll);
  EndUpdate();
}

void TqzPrinterPage::RestoreDefaults() {
  if (this != DefaultPrinterPage()) Assign(DefaultPrinterPage());
}

void TqzPrinterPage::SetOrientation(TqzPrinterOrientation Value) {
  if (fOrientation == Value) return;
  fOrientation = Value;
  if (fAutoSwapMargins && !IsLocked() && !fLoading) {
    // The sheet turns a quarter to the left for landscape (its top goes left) and back for portrait.
    const TRect m = fMargins->Rect();
    fMargins->SetRect(Value == TqzPrinterOrientation::poLandscape ? TRect(m.Top, m.Right, m.Bottom, m.Left)
                                                                  : TRect(m.Bottom, m.Left, m.Top, m.Right));
  }
  PageParamsChanged(ucPaper | ucMarginLeft | ucMarginTop | ucMarginRight | ucMarginBottom);
}

void TqzPrinterPage::SetDMPaper(int Code) {
  std::optional<TPaperSize> paper;
  if (const TPaperSize* standard = FindStandardPaper(Code)) paper = *standard;
  else
    for (const TPaperSize& p : Printer()->Papers())
      if (p.Code == Code) paper = p;  // a paper of the printer's own
  fDMPaper = Code;
  if (paper) {
    // 0.1 mm to thousandths of the unit.
    const int w = FromLoMetric(paper->Width), h = FromLoMetric(paper->Height);
    BeginUpdate();
    fPageSize->SetPoint(TPoint(w, h));
    EndUpdate();
  }
  PageParamsChanged(ucPaper);
}

void TqzPrinterPage::SetPaperSource(int Value) {
  if (Value < 1) Value = 1;
  else if (Value >= 16 && Value <= 255) Value = 15;
  if (fPaperSource == Value) return;
  fPaperSource = Value;
  PageParamsChanged(ucPaper);
}

void TqzPrinterPage::SetHeaderFooterDistance(int Index, int Value) {
  Value = std::max(0, Value);
  int& slot = Index == 1 ? fHeader : fFooter;
  if ((Index != 1 && Index != 3) || slot == Value) return;
  slot = Value;
  PageParamsChanged(ucMarginHeader);
}

void TqzPrinterPage::SetScaleMode(TqzScaleMode Value) {
  if (fScaleMode == Value) return;
  fScaleMode = Value;
  PageParamsChanged(ucScale);
}

void TqzPrinterPage::SetScaleFactor(int Value) {
  fScaleFactor = std::clamp(Value, 10, 500);
  fScaleMode = smAdjust;
  PageParamsChanged(ucScale);
}

void TqzPrinterPage::SetFitToPagesByWide(int Value) {
  fFitToPagesByWide = std::max(1, Value);
  fScaleMode = smFit;
  PageParamsChanged(ucScale);
}

void TqzPrinterPage::SetFitToPagesByTall(int Value) {
  fFitToPagesByTall = std::max(1, Value);
  fScaleMode = smFit;
  PageParamsChanged(ucScale);
}

namespace {
template <class T>
bool Store(T& slot, T value) {
  if (slot == value) return false;
  slot = value;
  return true;
}
}  // namespace

void TqzPrinterPage::SetPageOrder(TqzPageOrder Value) {
  if (Store(fPageOrder, Value)) PageParamsChanged(ucScale);
}
void TqzPrinterPage::SetGrayShading(bool Value) {
  if (Store(fGrayShading, Value)) PageParamsChanged(ucScale);
}
void TqzPrinterPage::SetCenterOnPageH(bool Value) {
  if (Store(fCenterOnPageH, Value)) PageParamsChanged(ucScale);
}
void TqzPrinterPage::SetCenterOnPageV(bool Value) {
  if (Store(fCenterOnPageV, Value)) PageParamsChanged(ucScale);
}
void TqzPrinterPage::SetReverseTitlesOnEvenPages(bool Value) {
  if (Store(fReverseTitlesOnEvenPages, Value)) PageParamsChanged(ucMarginHeader);
}

void TqzPrinterPage::SetMeasurementUnits(TqzMeasurementUnits Value) {
  fMeasurementUnits = Value;
  const bool inches = GetRealMeasurementUnits() == muInches;
  if (inches != fInches) ConvertLengths(inches);
}

TqzMeasurementUnits TqzPrinterPage::GetRealMeasurementUnits() const {
  if (fMeasurementUnits != muDefault) return fMeasurementUnits;
  return LocaleUsesInches() ? muInches : muMillimeters;
}

void TqzPrinterPage::UpdateSystemUnits() {
  if (fMeasurementUnits == muDefault) SetMeasurementUnits(muDefault);
}

void TqzPrinterPage::GetRealPageSize(TPoint& P) const { P = RealPageSize(); }

TPoint TqzPrinterPage::RealPageSize() const {
  const TPoint p = fPageSize->Point();
  return fOrientation == TqzPrinterOrientation::poLandscape ? TPoint(p.Y, p.X) : p;
}

void TqzPrinterPage::SetRealPageSize(TPoint P) {
  fPageSize->SetPoint(fOrientation == TqzPrinterOrientation::poLandscape ? TPoint(P.Y, P.X) : P);
}

int TqzPrinterPage::ToLoMetric(int Value) const { return fInches ? MulDiv(Value, 254, 1000) : MulDiv(Value, 1, 100); }
int TqzPrinterPage::FromLoMetric(int Value) const { return fInches ? MulDiv(Value, 1000, 254) : Value * 100; }

void TqzPrinterPage::GetPageSizeLoMetric(TPoint& P) const {
  P = TPoint(ToLoMetric(fPageSize->X()), ToLoMetric(fPageSize->Y()));
}

void TqzPrinterPage::GetMarginsLoMetric(TRect& R) const {
  const TRect m = fMargins->Rect();
  R = TRect(ToLoMetric(m.Left), ToLoMetric(m.Top), ToLoMetric(m.Right), ToLoMetric(m.Bottom));
}

void TqzPrinterPage::GetMinMarginsLoMetric(TRect& R) const {
  const TRect m = fMinMargins->Rect();
  R = TRect(ToLoMetric(m.Left), ToLoMetric(m.Top), ToLoMetric(m.Right), ToLoMetric(m.Bottom));
}

int TqzPrinterPage::GetHeaderLoMetric() const { return ToLoMetric(fHeader); }
int TqzPrinterPage::GetFooterLoMetric() const { return ToLoMetric(fFooter); }

int TqzPrinterPage::GetMinPrintableExtent() const {
  return fInches ? MMToInches(kMinPrintableExtentMM) : kMinPrintableExtentMM;
}

TRect TqzPrinterPage::GetPaintRectPixels() const {
  const int ppi = Screen ? Screen->PixelsPerInch() : 96;
  const TPoint size = RealPageSize();
  const TRect m = fMargins->Rect();
  auto px = [&](int v) { return MulDiv(ToLoMetric(v), ppi, 254); };
  return TRect(px(m.Left), px(m.Top), px(size.X - m.Right), px(size.Y - m.Bottom));
}

void TqzPrinterPage::GetPrinterMinMargins(int& Left, int& Right, int& Bottom, int& Top) const {
  TPrinter* printer = Printer();
  const bool any = printer->PrinterCount() > 0;
  const int dpi = std::max(1, printer->Resolution());
  const TPoint offset = any ? printer->PhysicalOffset() : TPoint();
  // Device pixels to thousandths of the unit (25400 thousandths of a millimetre per inch).
  auto units = [&](int pixels) { return fInches ? MulDiv(pixels, 1000, dpi) : MulDiv(pixels, 25400, dpi); };
  Left = std::max(units(offset.X), fMinMargins->Left());
  Right = std::max(units(offset.X), fMinMargins->Right());
  Top = std::max(units(offset.Y), fMinMargins->Top());
  Bottom = std::max(units(offset.Y), fMinMargins->Bottom());
}

bool TqzPrinterPage::ValidateMargins() const {
  int left, right, bottom, top;
  GetPrinterMinMargins(left, right, bottom, top);
  const TRect m = fMargins->Rect();
  return m.Left >= left && m.Right >= right && m.Top >= top && m.Bottom >= bottom && fHeader >= top &&
         fFooter >= bottom;
}

bool TqzPrinterPage::IsPageFooterTitleStored(int) const { return true; }
bool TqzPrinterPage::IsPageHeaderTitleStored(int) const { return true; }

void TqzPrinterPage::PageParamsChanged(TqzPageUpdateCodes Codes) {
  if (!Codes) return;
  fPendingCodes |= Codes;
  Changed();
}

void TqzPrinterPage::DoChanged() {
  const TqzPageUpdateCodes codes = std::exchange(fPendingCodes, 0);
  if (codes && fOnChange) fOnChange(this, codes);
}

void TqzPrinterPage::MarginChanged(TObject*, int Index) {
  static constexpr TqzPageUpdateCodes kSide[] = {ucMarginLeft, ucMarginTop, ucMarginRight, ucMarginBottom};
  PageParamsChanged(Index >= 0 && Index < 4 ? kSide[Index]
                                            : TqzPageUpdateCodes(ucMarginLeft | ucMarginTop | ucMarginRight | ucMarginBottom));
}

void TqzPrinterPage::PageSizeChanged(TObject*) { PageParamsChanged(ucPaper); }

// --- the default page -------------------------------------------------------------------

namespace {
TqzPrinterPage* gDefaultPage = nullptr;
}

TqzPrinterPage* DefaultPrinterPage() {
  if (!gDefaultPage) gDefaultPage = new TqzPrinterPage;
  return gDefaultPage;
}

void InitializeDefaultPrinterPage() {
  TqzPrinterPage* page = DefaultPrinterPage();
  TPrinter* printer = Printer();
  TDeviceMode dm = DefaultDeviceMode();
  if (printer->PrinterCount() > 0) {
    const int saved = printer->PrinterIndex();
    try {
      printer->SetPrinterIndex(-1);
      dm = printer->DeviceMode();
      printer->SetPrinterIndex(saved);
    } catch (const EPrinter&) {
      // printing meanwhile: the default page stays A4
    }
  }
  page->BeginUpdate();
  page->SetOrientation(TqzPrinterOrientation::poPortrait);
  if (FindStandardPaper(dm.dmPaperSize)) {
    page->SetDMPaper(dm.dmPaperSize);
  } else {
    page->SetDMPaper(DMPAPER_USER);
    page->PageSize()->SetPoint(TPoint(page->FromLoMetric(dm.dmPaperWidth), page->FromLoMetric(dm.dmPaperLength)));
  }
  page->SetOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? TqzPrinterOrientation::poLandscape
                                                              : TqzPrinterOrientation::poPortrait);
  page->EndUpdate();
}

void qzPrnPgInitialization() { InitializeDefaultPrinterPage(); }

void qzPrnPgFinalization() { delete std::exchange(gDefaultPage, nullptr); }
