// The report's objects, its layout into pages and the drawing of a page.
#include "platform/report/Report.h"

#include <algorithm>
#include <cmath>

#include "platform/print/Printers.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TQRFrame)
IMPLEMENT_CLASS(TQRPage)
IMPLEMENT_CLASS(TQRCustomBand)
IMPLEMENT_CLASS(TQRBand)
IMPLEMENT_CLASS(TQRChildBand)
IMPLEMENT_CLASS(TQRSubDetail)
IMPLEMENT_CLASS(TQRPrintable)
IMPLEMENT_CLASS(TQRLabel)
IMPLEMENT_CLASS(TQRDBText)
IMPLEMENT_CLASS(TQRSysData)
IMPLEMENT_CLASS(TQRShape)
IMPLEMENT_CLASS(TQuickRep)

Integer QRMMToUnits(double MM) { return static_cast<Integer>(std::lround(MM * QRUnitsPerMM)); }

namespace {

template <class T>
void Forget(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A font whose own changes mark its holder as no longer following its parent.
std::unique_ptr<TFont> OwnFont(const TFont* initial, bool& parentFont) {
  auto font = std::make_unique<TFont>();
  if (initial) font->Assign(initial);
  font->SetOnChange(TNotifyEvent::Function([&parentFont](TObject*) { parentFont = false; }, &parentFont));
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame and page
// ---------------------------------------------------------------------------

void TQRFrame::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TQRFrame*>(Source)) {
    fDrawTop = f->fDrawTop;
    fDrawBottom = f->fDrawBottom;
    fDrawLeft = f->fDrawLeft;
    fDrawRight = f->fDrawRight;
    fColor = f->fColor;
    fWidth = f->fWidth;
    return;
  }
  TPersistent::Assign(Source);
}

double TQRPage::Width() const {
  return fOrientation == TQRPaperOrientation::poPortrait ? fPaperWidth : fPaperLength;
}

double TQRPage::Length() const {
  return fOrientation == TQRPaperOrientation::poPortrait ? fPaperLength : fPaperWidth;
}

void TQRPage::SetPaperSize(double WidthMM, double LengthMM) {
  if (!(WidthMM > 0) || !(LengthMM > 0)) throw EInvalidOperation("Invalid paper size");
  fPaperWidth = WidthMM;
  fPaperLength = LengthMM;
}

void TQRPage::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TQRPage*>(Source)) {
    fPaperWidth = p->fPaperWidth;
    fPaperLength = p->fPaperLength;
    fOrientation = p->fOrientation;
    fTopMargin = p->fTopMargin;
    fBottomMargin = p->fBottomMargin;
    fLeftMargin = p->fLeftMargin;
    fRightMargin = p->fRightMargin;
    fColumns = p->fColumns;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

TQRCustomBand::TQRCustomBand(TComponent* AOwner, TQuickRep* Report, TQRBandType BandType)
    : TComponent(AOwner), fReport(Report), fBandType(BandType), fFrame(std::make_unique<TQRFrame>()) {
  fFont = OwnFont(Report ? Report->Font() : nullptr, fParentFont);
  if (fReport) fReport->fBands.push_back(this);
}

TQRCustomBand::~TQRCustomBand() {
  if (fReport) Forget(fReport->fBands, static_cast<TQRCustomBand*>(this));
  for (TQRPrintable* item : fItems) item->fBand = nullptr;
  if (fChildBand) static_cast<TQRChildBand*>(fChildBand)->fParentBand = nullptr;
  if (fReport) {
    for (TQRCustomBand* band : fReport->fBands) {
      if (auto* sub = dynamic_cast<TQRSubDetail*>(band)) {
        if (sub->fHeaderBand == this) sub->fHeaderBand = nullptr;
        if (sub->fFooterBand == this) sub->fFooterBand = nullptr;
      }
    }
  }
}

const TFont* TQRCustomBand::PrintFont() const {
  if (fParentFont && fReport) return fReport->Font();
  return fFont.get();
}

TQRChildBand::TQRChildBand(TComponent* AOwner, TQRCustomBand* ParentBand)
    : TQRCustomBand(AOwner, ParentBand ? ParentBand->Report() : nullptr, rbChild), fParentBand(ParentBand) {
  if (!fParentBand) throw EInvalidOperation("A child band needs a parent band");
  if (fParentBand->fChildBand) throw EInvalidOperation("The band has a child band already");
  fParentBand->fChildBand = this;
}

TQRChildBand::~TQRChildBand() {
  if (fParentBand) fParentBand->fChildBand = nullptr;
}

TQRSubDetail::TQRSubDetail(TComponent* AOwner, TQuickRep* Report)
    : TQRCustomBand(AOwner, Report, rbSubDetail), fMaster(Report) {}

TQRSubDetail::~TQRSubDetail() { SetDataSet(nullptr); }

void TQRSubDetail::SetDataSet(TDataSet* Value) {
  if (fDataSet == Value) return;
  if (fDataSet) fDataSet->RemoveFreeNotification(this);
  fDataSet = Value;
  if (fDataSet) fDataSet->FreeNotification(this);
}

void TQRSubDetail::SetHeaderBand(TQRCustomBand* Value) {
  if (Value && Value->BandType() != rbGroupHeader) throw EInvalidOperation("A header band must be a group header");
  fHeaderBand = Value;
}

void TQRSubDetail::SetFooterBand(TQRCustomBand* Value) {
  if (Value && Value->BandType() != rbGroupFooter) throw EInvalidOperation("A footer band must be a group footer");
  fFooterBand = Value;
}

void TQRSubDetail::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomBand::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDataSet) fDataSet = nullptr;
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TQRPrintable::TQRPrintable(TComponent* AOwner, TQRCustomBand* Band)
    : TComponent(AOwner), fBand(Band), fFrame(std::make_unique<TQRFrame>()) {
  if (!fBand) throw EInvalidOperation("A printable item needs a band");
  fFont = OwnFont(fBand->PrintFont(), fParentFont);
  fBand->fItems.push_back(this);
}

TQRPrintable::~TQRPrintable() {
  if (fBand) Forget(fBand->fItems, this);
}

void TQRPrintable::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  fLeft = ALeft;
  fTop = ATop;
  SetWidth(AWidth);
  SetHeight(AHeight);
}

const TFont* TQRPrintable::PrintFont() const {
  if (fParentFont && fBand) return fBand->PrintFont();
  return fFont.get();
}

TQRDBText::~TQRDBText() { SetDataSet(nullptr); }

void TQRDBText::SetDataSet(TDataSet* Value) {
  if (fDataSet == Value) return;
  if (fDataSet) fDataSet->RemoveFreeNotification(this);
  fDataSet = Value;
  if (fDataSet) fDataSet->FreeNotification(this);
}

String TQRDBText::PrintedText() const {
  if (!fDataSet || !fDataSet->Active() || fDataField.empty()) return String();
  TField* field = fDataSet->FieldByName(fDataField);
  if (field->IsBlob()) return field->AsString();
  return field->DisplayText();
}

void TQRDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TQRPrintable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDataSet) fDataSet = nullptr;
}

String TQRSysData::PrintedText() const {
  const TQuickRep* report = Band() ? Band()->Report() : nullptr;
  String value;
  switch (fData) {
    case qrsTime: value = TimeToStr(Now()); break;
    case qrsDate: value = DateToStr(Date()); break;
    case qrsDateTime: value = DateTimeToStr(Now()); break;
    case qrsPageNumber: value = IntToStr(report ? report->PageNumber() : 0); break;
    case qrsReportTitle: value = report ? report->ReportTitle() : String(); break;
    case qrsDetailCount: value = IntToStr(report ? report->RecordCount() : 0); break;
    case qrsDetailNo: value = IntToStr(report ? report->RecordNumber() : 0); break;
  }
  return fText + value;
}

TQRShape::TQRShape(TComponent* AOwner, TQRCustomBand* Band)
    : TQRPrintable(AOwner, Band), fPen(std::make_unique<TPen>()), fBrush(std::make_unique<TBrush>()) {}

TQRShape::~TQRShape() = default;

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

std::vector<String> TQRPrintedBand::Texts() const {
  std::vector<String> texts;
  for (const TQRPrintedItem& item : Items)
    if (item.Kind == TQRPrintedKind::pkText) texts.push_back(item.Text);
  return texts;
}

namespace {

// Measures texts in report units: a raster surface is 96 dpi, as the units are.
class TMeasure {
 public:
  TMeasure() : fBitmap(1, 1) {}
  Integer Width(const TFont* font, const String& text) {
    TCanvas* canvas = fBitmap.Canvas();
    canvas->SetFont(font);
    return canvas->TextWidth(text);
  }

 private:
  TBitmap fBitmap;
};

void AddLine(TQRPrintedBand& out, Integer x1, Integer y1, Integer x2, Integer y2, TColor color, Integer width) {
  TQRPrintedItem line;
  line.Kind = TQRPrintedKind::pkLine;
  line.Bounds = TRect(x1, y1, x2, y2);
  line.Color = color;
  line.LineWidth = width;
  out.Items.push_back(std::move(line));
}

// The frame lines of a box: the inclusive end points of each edge drawn.
void AddFrame(TQRPrintedBand& out, const TQRFrame& frame, const TRect& box) {
  if (box.Right <= box.Left || box.Bottom <= box.Top) return;
  const Integer r = box.Right - 1, b = box.Bottom - 1;
  if (frame.DrawTop()) AddLine(out, box.Left, box.Top, r, box.Top, frame.Color(), frame.Width());
  if (frame.DrawBottom()) AddLine(out, box.Left, b, r, b, frame.Color(), frame.Width());
  if (frame.DrawLeft()) AddLine(out, box.Left, box.Top, box.Left, b, frame.Color(), frame.Width());
  if (frame.DrawRight()) AddLine(out, r, box.Top, r, b, frame.Color(), frame.Width());
}

}  // namespace

struct TQuickRep::TLayout {
  TQuickRep& R;
  TMeasure Measure;
  Integer Left = 0, Width = 0, Top = 0, PageLength = 0, BottomMargin = 0;
  Integer Y = 0;
  bool PageHasBody = false;
  TQRCustomBand* Title = nullptr;
  TQRCustomBand* PageHeader = nullptr;
  TQRCustomBand* ColumnHeader = nullptr;
  TQRCustomBand* Detail = nullptr;
  TQRCustomBand* PageFooter = nullptr;
  TQRCustomBand* Summary = nullptr;
  std::vector<TQRSubDetail*> SubDetails;

  explicit TLayout(TQuickRep& r) : R(r) {
    const TQRPage& page = *r.Page();
    Left = QRMMToUnits(page.LeftMargin());
    Width = std::max<Integer>(0, QRMMToUnits(page.Width()) - Left - QRMMToUnits(page.RightMargin()));
    Top = QRMMToUnits(page.TopMargin());
    PageLength = QRMMToUnits(page.Length());
    BottomMargin = QRMMToUnits(page.BottomMargin());
    for (TQRCustomBand* band : r.fBands) {
      auto first = [band](TQRCustomBand*& slot) { if (!slot) slot = band; };
      switch (band->BandType()) {
        case rbTitle: first(Title); break;
        case rbPageHeader: first(PageHeader); break;
        case rbColumnHeader: first(ColumnHeader); break;
        case rbDetail: first(Detail); break;
        case rbPageFooter: first(PageFooter); break;
        case rbSummary: first(Summary); break;
        case rbSubDetail: {
          auto* sub = static_cast<TQRSubDetail*>(band);
          if (sub->Master() == &r) SubDetails.push_back(sub);
          break;
        }
        default: break;
      }
    }
  }

  // The lowest coordinate a body band may reach on a page.
  Integer BodyLimit() const {
    return PageLength - BottomMargin - (PageFooter && PageFooter->Enabled() ? PageFooter->Height() : 0);
  }

  void StartPage() {
    TQRPrintedPage page;
    page.Number = static_cast<int>(R.fPages.size()) + 1;
    R.fPages.push_back(std::move(page));
    R.fPageNumber = R.fPages.back().Number;
    Y = Top;
    PageHasBody = false;
    if (PageHeader && (R.fPageNumber > 1 || R.fOptions.Contains(TQuickRepOption::FirstPageHeader)))
      PrintBand(PageHeader, true);
    if (ColumnHeader) PrintBand(ColumnHeader, true);
  }

  void EndPage(bool last) {
    if (!PageFooter || (last && !R.fOptions.Contains(TQuickRepOption::LastPageFooter))) return;
    Y = PageLength - BottomMargin - PageFooter->Height();
    PrintBand(PageFooter, true);
  }

  void NewPage() {
    EndPage(false);
    StartPage();
  }

  // Prints a band (asking its BeforePrint first) and then its child band;
  // answers whether the band printed. Page bands never break the page.
  bool PrintBand(TQRCustomBand* band, bool pageBand = false) {
    bool print = band->Enabled();
    if (band->BeforePrint()) band->BeforePrint()(band, print);
    if (print) {
      if (!pageBand && PageHasBody && (band->ForceNewPage() || Y + band->Height() > BodyLimit())) NewPage();
      Place(band);
      Y += band->Height();
      if (!pageBand) PageHasBody = true;
    }
    if (band->AfterPrint()) band->AfterPrint()(band, print);
    if (print && band->ChildBand()) PrintBand(band->ChildBand(), pageBand);
    return print;
  }

  bool MoreData(TQRSubDetail* sub, bool first) {
    if (TDataSet* data = sub->DataSet()) {
      if (first) {
        if (!data->Active()) data->Open();
        data->First();
      } else {
        data->Next();
      }
      return !data->Eof();
    }
    bool more = false;
    if (sub->OnNeedData()) sub->OnNeedData()(sub, more);
    return more;
  }

  void PrintSubDetail(TQRSubDetail* sub) {
    if (!sub->Enabled()) return;
    bool more = MoreData(sub, true);
    if (!more && !sub->PrintIfEmpty()) return;
    if (TQRCustomBand* header = sub->HeaderBand()) PrintBand(header);
    if (!more) {
      PrintBand(sub);
    } else {
      // Without a dataset the band's own events move the data on, so the
      // need-data question is asked anew before each band.
      do PrintBand(sub);
      while ((more = MoreData(sub, false)));
    }
    if (TQRCustomBand* footer = sub->FooterBand()) PrintBand(footer);
  }

  void Place(TQRCustomBand* band) {
    TQRPrintedBand out;
    out.Band = band;
    out.Name = band->Name();
    out.BandType = band->BandType();
    out.Bounds = TRect(Left, Y, Left + Width, Y + band->Height());
    if (band->Color() != clNone) {
      TQRPrintedItem fill;
      fill.Kind = TQRPrintedKind::pkFill;
      fill.Bounds = out.Bounds;
      fill.FillColor = band->Color();
      out.Items.push_back(std::move(fill));
    }
    for (int i = 0; i < band->ItemCount(); ++i) PlaceItem(out, band->Items(i));
    AddFrame(out, *band->Frame(), out.Bounds);
    R.fPages.back().Bands.push_back(std::move(out));
  }

  void PlaceItem(TQRPrintedBand& out, TQRPrintable* item) {
    if (!item->Enabled()) return;
    TRect box(out.Bounds.Left + item->Left(), out.Bounds.Top + item->Top(),
              out.Bounds.Left + item->Left() + item->Width(), out.Bounds.Top + item->Top() + item->Height());
    if (auto* shape = dynamic_cast<TQRShape*>(item)) {
      PlaceShape(out, *shape, box);
    } else {
      const TFont* font = item->PrintFont();
      TQRPrintedItem text;
      text.Name = item->Name();
      text.Text = item->PrintedText();
      text.Alignment = item->Alignment();
      text.FontName = font->Name();
      text.FontHeight = font->Height();
      text.FontStyle = font->Style();
      text.Color = font->Color();
      if (item->AlignToBand()) {
        box.Left = out.Bounds.Left;
        box.Right = out.Bounds.Right;
      } else if (item->AutoSize()) {
        text.Clip = false;
        const Integer w = Measure.Width(font, text.Text);
        switch (item->Alignment()) {
          case taLeftJustify: box.Right = box.Left + w; break;
          case taRightJustify: box.Left = box.Right - w; break;
          case taCenter: box.Left += (item->Width() - w) / 2; box.Right = box.Left + w; break;
        }
      }
      text.Bounds = box;
      out.Items.push_back(std::move(text));
    }
    AddFrame(out, *item->Frame(), box);
  }

  void PlaceShape(TQRPrintedBand& out, const TQRShape& shape, const TRect& box) {
    const TColor color = shape.Pen()->Color();
    const Integer width = shape.Pen()->Width();
    const Integer r = box.Right - 1, b = box.Bottom - 1;
    const Integer midY = box.Top + (box.Bottom - box.Top) / 2, midX = box.Left + (box.Right - box.Left) / 2;
    switch (shape.Shape()) {
      case qrsHorLine: AddLine(out, box.Left, midY, r, midY, color, width); break;
      case qrsVertLine: AddLine(out, midX, box.Top, midX, b, color, width); break;
      case qrsTopAndBottom:
        AddLine(out, box.Left, box.Top, r, box.Top, color, width);
        AddLine(out, box.Left, b, r, b, color, width);
        break;
      case qrsRightAndLeft:
        AddLine(out, box.Left, box.Top, box.Left, b, color, width);
        AddLine(out, r, box.Top, r, b, color, width);
        break;
      case qrsRectangle:
      case qrsCircle: {
        TQRPrintedItem item;
        item.Kind = shape.Shape() == qrsRectangle ? TQRPrintedKind::pkRectangle : TQRPrintedKind::pkEllipse;
        item.Bounds = box;
        item.Color = color;
        item.LineWidth = width;
        item.FillColor = shape.Brush()->Style() == bsClear ? clNone : shape.Brush()->Color();
        out.Items.push_back(std::move(item));
        break;
      }
    }
    if (!out.Items.empty() && out.Items.back().Name.empty()) out.Items.back().Name = shape.Name();
  }
};

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

TQuickRep::TQuickRep(TComponent* AOwner)
    : TComponent(AOwner), fPage(std::make_unique<TQRPage>()), fFont(std::make_unique<TFont>()) {
  fFont->SetName("Arial");
  fFont->SetHeight(-13);
}

TQuickRep::~TQuickRep() {
  SetDataSet(nullptr);
  for (TQRCustomBand* band : fBands) {
    band->fReport = nullptr;
    if (auto* sub = dynamic_cast<TQRSubDetail*>(band); sub && sub->fMaster == this) sub->fMaster = nullptr;
  }
}

void TQuickRep::SetDataSet(TDataSet* Value) {
  if (fDataSet == Value) return;
  if (fDataSet) fDataSet->RemoveFreeNotification(this);
  fDataSet = Value;
  if (fDataSet) fDataSet->FreeNotification(this);
}

void TQuickRep::SetZoom(Integer Value) { fZoom = std::clamp<Integer>(Value, 10, 500); }

void TQuickRep::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDataSet) fDataSet = nullptr;
}

TSize TQuickRep::PageSize() const {
  return TSize{QRMMToUnits(fPage->Width()), QRMMToUnits(fPage->Length())};
}

int TQuickRep::RecordCount() const {
  return fDataSet && fDataSet->Active() ? fDataSet->RecordCount() : 0;
}

void TQuickRep::Prepare() {
  if (fPreparing) throw EInvalidOperation("The report is being prepared");
  struct TGuard {
    TQuickRep& R;
    bool Done = false;
    ~TGuard() {
      R.fPreparing = false;
      if (!Done) R.fPages.clear();
    }
  } guard{*this};
  fPreparing = true;
  fPages.clear();
  fPageNumber = 0;
  fRecordNumber = 0;

  TLayout layout(*this);
  if (fDataSet) {
    if (!fDataSet->Active()) fDataSet->Open();
    fDataSet->First();
    if (fDataSet->Eof() && !fPrintIfEmpty) {
      guard.Done = true;
      return;
    }
  }
  layout.StartPage();
  if (layout.Title) layout.PrintBand(layout.Title);
  auto printRecord = [&] {
    ++fRecordNumber;
    if (layout.Detail) layout.PrintBand(layout.Detail);
    for (TQRSubDetail* sub : layout.SubDetails) layout.PrintSubDetail(sub);
  };
  if (fDataSet) {
    for (; !fDataSet->Eof(); fDataSet->Next()) printRecord();
  } else {
    printRecord();
  }
  if (layout.Summary) layout.PrintBand(layout.Summary);
  layout.EndPage(true);
  guard.Done = true;
}

namespace {

Integer Scaled(Integer v, double scale) { return static_cast<Integer>(std::lround(v * scale)); }

}  // namespace

void TQuickRep::RenderPage(int Index, TCanvas* Canvas, TPoint Origin, double Scale) const {
  const TQRPrintedPage& page = Pages(Index);
  auto X = [&](Integer x) { return Origin.X + Scaled(x, Scale); };
  auto Y = [&](Integer y) { return Origin.Y + Scaled(y, Scale); };
  auto box = [&](const TRect& r) { return TRect(X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)); };
  auto penWidth = [&](Integer w) { return std::max<Integer>(1, Scaled(w, Scale)); };
  for (const TQRPrintedBand& band : page.Bands) {
    for (const TQRPrintedItem& item : band.Items) {
      switch (item.Kind) {
        case TQRPrintedKind::pkFill:
          Canvas->Brush()->SetColor(item.FillColor);
          Canvas->FillRect(box(item.Bounds));
          break;
        case TQRPrintedKind::pkText: {
          if (item.Text.empty()) break;
          TFont* font = Canvas->Font();
          font->SetName(item.FontName);
          const Integer h = Scaled(item.FontHeight, Scale);
          font->SetHeight(h == 0 ? (item.FontHeight < 0 ? -1 : 1) : h);
          font->SetStyle(item.FontStyle);
          font->SetColor(item.Color);
          Canvas->Brush()->SetStyle(bsClear);
          const TRect r = box(item.Bounds);
          const Integer w = Canvas->TextWidth(item.Text);
          Integer x = r.Left;
          if (item.Alignment == taRightJustify) x = r.Right - w;
          else if (item.Alignment == taCenter) x = r.Left + (r.Right - r.Left - w) / 2;
          if (item.Clip) Canvas->TextRect(r, x, r.Top, item.Text);
          else Canvas->TextOut(x, r.Top, item.Text);
          break;
        }
        case TQRPrintedKind::pkLine: {
          Canvas->Pen()->SetStyle(psSolid);
          Canvas->Pen()->SetColor(item.Color);
          Canvas->Pen()->SetWidth(penWidth(item.LineWidth));
          const Integer x1 = X(item.Bounds.Left), y1 = Y(item.Bounds.Top);
          const Integer x2 = X(item.Bounds.Right), y2 = Y(item.Bounds.Bottom);
          Canvas->MoveTo(x1, y1);
          // The end point is drawn too: a line ends one pixel further on.
          if (y1 == y2) Canvas->LineTo(x2 + 1, y2);
          else if (x1 == x2) Canvas->LineTo(x2, y2 + 1);
          else Canvas->LineTo(x2, y2);
          break;
        }
        case TQRPrintedKind::pkRectangle:
        case TQRPrintedKind::pkEllipse: {
          Canvas->Pen()->SetStyle(psSolid);
          Canvas->Pen()->SetColor(item.Color);
          Canvas->Pen()->SetWidth(penWidth(item.LineWidth));
          if (item.FillColor == clNone) {
            Canvas->Brush()->SetStyle(bsClear);
          } else {
            Canvas->Brush()->SetColor(item.FillColor);
          }
          if (item.Kind == TQRPrintedKind::pkRectangle) Canvas->Rectangle(box(item.Bounds));
          else Canvas->Ellipse(box(item.Bounds));
          break;
        }
      }
    }
  }
}

std::unique_ptr<TBitmap> TQuickRep::PageBitmap(int Index, Integer ZoomPercent) const {
  const double scale = std::clamp<Integer>(ZoomPercent, 1, 1000) / 100.0;
  const TSize size = PageSize();
  auto bitmap = std::make_unique<TBitmap>(std::max<Integer>(1, Scaled(size.cx, scale)),
                                          std::max<Integer>(1, Scaled(size.cy, scale)));
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
  RenderPage(Index, canvas, TPoint{0, 0}, scale);
  return bitmap;
}

namespace {

// The printer's paper for a page size in millimetres: a standard paper of
// that size, else the size itself.
void ChoosePaper(TPrinter& printer, const TQRPage& page) {
  const int width = static_cast<int>(std::lround(page.PaperWidth() * 10));
  const int length = static_cast<int>(std::lround(page.PaperLength() * 10));
  const TPaperSize* match = nullptr;
  for (const TPaperSize& paper : StandardPapers())
    if (std::abs(paper.Width - width) <= 1 && std::abs(paper.Height - length) <= 1) {
      match = &paper;
      break;
    }
  if (match) printer.SetPaperSize(match->Code);
  else printer.SetPaperExtent(width, length);
  printer.SetOrientation(page.Orientation() == TQRPaperOrientation::poPortrait ? TPrinterOrientation::poPortrait
                                                                               : TPrinterOrientation::poLandscape);
}

}  // namespace

bool TQuickRep::Print(const std::vector<int>& Pages, int Copies, bool Collate) {
  TPrinter* printer = ::Printer();
  // The report's paper serves this printout only; the user's settings come back.
  const TDeviceMode saved = printer->DeviceMode();
  struct TRestore {
    TPrinter* P;
    const TDeviceMode& DM;
    ~TRestore() {
      if (!P->Printing()) P->SetDeviceMode(DM);
    }
  } restore{printer, saved};
  ChoosePaper(*printer, *fPage);
  TPrintJob job(printer);
  job.SetPageCount(PageCount());
  job.SetPages(Pages);
  job.SetCopies(Copies);
  job.SetCollate(Collate);
  job.SetTitle(fReportTitle.empty() ? Name() : fReportTitle);
  job.SetFileName(fPrintFileName);
  job.SetOnPrintPage(TPrintPageEvent::Function(
      [this, printer](TPrintJob*, int page, TCanvas* canvas) {
        // The page's DC starts at the printable area; the report at the sheet's corner.
        const TPoint offset = printer->PhysicalOffset();
        RenderPage(page - 1, canvas, TPoint{-offset.X, -offset.Y}, printer->Resolution() / 96.0);
      },
      this));
  return job.Execute();
}

bool TQuickRep::PrintToFile(const String& FileName, const std::vector<int>& Pages, int Copies, bool Collate) {
  if (FileName.empty()) throw EInvalidOperation("No file name for the PDF file");
  // A report without pages would start no document: no file, and no word of it.
  if (PageCount() == 0) throw EInvalidOperation("The report has no pages to write into \"" + FileName + "\"");
  fPrintFileName = FileName;
  struct TReset {
    String& S;
    ~TReset() { S.clear(); }
  } reset{fPrintFileName};
  return Print(Pages, Copies, Collate);
}

void TQuickRep::ExportToPDF(const String& FileName) { PrintToFile(FileName); }

void TQuickRep::Preview() {
  Prepare();
  TQRStandardPreview preview(nullptr, this);
  preview.ShowModal();
}
