// The report preview window.
#include "platform/report/ReportPreview.h"

#include <algorithm>

#include "platform/gui/Dialogs.h"
#include "platform/gui/SysServices.h"
#include "platform/report/Report.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TQRStandardPreview)

namespace {

// Grey space around the page in the scroll box, in pixels.
constexpr Integer kPageGap = 10;

}  // namespace

TQRStandardPreview::TQRStandardPreview(TComponent* AOwner, TQuickRep* Report)
    : TForm(AOwner), fReport(Report), fZoom(Report ? std::clamp<Integer>(Report->Zoom(), 10, 500) : 100) {
  SetName("QRStandardPreview");
  SetCaption(Report && !Report->ReportTitle().empty() ? "Vorschau - " + Report->ReportTitle() : String("Vorschau"));
  SetPosition(poScreenCenter);
  SetClientWidth(860);
  SetClientHeight(640);
  SetKeyPreview(true);
  SetOnKeyDown(TKeyEvent(this, &TQRStandardPreview::KeyDown));

  fTools = new TPanel(this);
  fTools->SetName("pnTools");
  fTools->SetParent(this);
  fTools->SetAlign(alTop);
  fTools->SetHeight(34);
  fTools->SetCaption(String());
  Integer left = 4;
  fFirst = AddButton("btFirst", "|<", left, 30, &TQRStandardPreview::FirstClick);
  fPrior = AddButton("btPrior", "<", left, 30, &TQRStandardPreview::PriorClick);
  fNext = AddButton("btNext", ">", left, 30, &TQRStandardPreview::NextClick);
  fLast = AddButton("btLast", ">|", left, 30, &TQRStandardPreview::LastClick);
  fPageLabel = new TLabel(this);
  fPageLabel->SetName("lbPage");
  fPageLabel->SetParent(fTools);
  fPageLabel->SetBounds(left + 4, 10, 110, 16);
  left += 118;
  AddButton("btZoomOut", "-", left, 30, &TQRStandardPreview::ZoomOutClick);
  AddButton("btZoomIn", "+", left, 30, &TQRStandardPreview::ZoomInClick);
  AddButton("btZoom100", "100 %", left, 50, &TQRStandardPreview::Zoom100Click);
  AddButton("btPageWidth", "Seitenbreite", left, 80, &TQRStandardPreview::WidthClick);
  AddButton("btWholePage", "Ganze Seite", left, 80, &TQRStandardPreview::FitClick);
  fZoomLabel = new TLabel(this);
  fZoomLabel->SetName("lbZoom");
  fZoomLabel->SetParent(fTools);
  fZoomLabel->SetBounds(left + 4, 10, 50, 16);
  left += 58;
  AddButton("btPrint", "&Drucken...", left, 80, &TQRStandardPreview::PrintClick);
  AddButton("btSavePdf", "Als &PDF...", left, 80, &TQRStandardPreview::PdfClick);
  AddButton("btClose", "&Schlie\xC3\x9F" "en", left, 80, &TQRStandardPreview::CloseClick)->SetCancel(true);

  fPages = new TScrollBox(this);
  fPages->SetName("sbPages");
  fPages->SetParent(this);
  fPages->SetAlign(alClient);
  fPages->SetColor(clAppWorkSpace);
  fPageBox = new TPaintBox(this);
  fPageBox->SetName("pbPage");
  fPageBox->SetParent(fPages);
  fPageBox->SetOnPaint(TNotifyEvent(this, &TQRStandardPreview::PaintPage));
  PageChanged();
}

TQRStandardPreview::~TQRStandardPreview() = default;

TButton* TQRStandardPreview::AddButton(const char* Name, const String& Caption, Integer& Left, Integer Width,
                                       void (TQRStandardPreview::*Handler)(TObject*)) {
  auto* button = new TButton(this);
  button->SetName(Name);
  button->SetParent(fTools);
  button->SetBounds(Left, 4, Width, 26);
  button->SetCaption(Caption);
  button->SetOnClick(TNotifyEvent(this, Handler));
  Left += Width + 2;
  return button;
}

void TQRStandardPreview::SetCurrentPage(int Value) {
  const int count = fReport ? fReport->PageCount() : 0;
  Value = std::clamp(Value, 0, std::max(0, count - 1));
  if (Value == fCurrentPage) return;
  fCurrentPage = Value;
  PageChanged();
}

void TQRStandardPreview::SetZoom(Integer Value) {
  Value = std::clamp<Integer>(Value, 10, 500);
  if (Value == fZoom) return;
  fZoom = Value;
  PageChanged();
}

void TQRStandardPreview::ZoomToWidth() {
  if (!fReport) return;
  const Integer room = fPages->ClientWidth() - 2 * kPageGap - GetSystemMetrics(SM_CXVSCROLL);
  SetZoom(room * 100 / std::max<Integer>(1, fReport->PageSize().cx));
}

void TQRStandardPreview::ZoomToFit() {
  if (!fReport) return;
  const TSize page = fReport->PageSize();
  const Integer byWidth = (fPages->ClientWidth() - 2 * kPageGap) * 100 / std::max<Integer>(1, page.cx);
  const Integer byHeight = (fPages->ClientHeight() - 2 * kPageGap) * 100 / std::max<Integer>(1, page.cy);
  SetZoom(std::min(byWidth, byHeight));
}

void TQRStandardPreview::LastClick(TObject*) {
  if (fReport) SetCurrentPage(fReport->PageCount() - 1);
}

void TQRStandardPreview::PageChanged() {
  const int count = fReport ? fReport->PageCount() : 0;
  const TSize page = fReport ? fReport->PageSize() : TSize{0, 0};
  fPageBox->SetBounds(kPageGap - fPages->HorzPosition(), kPageGap - fPages->VertPosition(),
                      page.cx * fZoom / 100, page.cy * fZoom / 100);
  fPageLabel->SetCaption(count == 0 ? String("Keine Seiten")
                                    : Format("Seite %d von %d", {fCurrentPage + 1, count}));
  fZoomLabel->SetCaption(IntToStr(fZoom) + " %");
  fFirst->SetEnabled(fCurrentPage > 0);
  fPrior->SetEnabled(fCurrentPage > 0);
  fNext->SetEnabled(fCurrentPage + 1 < count);
  fLast->SetEnabled(fCurrentPage + 1 < count);
  fPageBox->Invalidate();
}

void TQRStandardPreview::PaintPage(TObject*) {
  TCanvas* canvas = fPageBox->Canvas();
  const TRect all(0, 0, fPageBox->Width(), fPageBox->Height());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(all);
  if (fReport && fCurrentPage < fReport->PageCount())
    fReport->RenderPage(fCurrentPage, canvas, TPoint{0, 0}, fZoom / 100.0);
}

bool TQRStandardPreview::PrintReport() {
  if (!fReport || fReport->PageCount() == 0) return false;
  TPrintDialog dialog(nullptr);
  dialog.SetMinPage(1);
  dialog.SetMaxPage(fReport->PageCount());
  dialog.SetFromPage(1);
  dialog.SetToPage(fReport->PageCount());
  // Print to file, which the dialog offers, is honoured: into the file named
  // in the dialog, else into one asked for here.
  dialog.SetOptions(TPrintDialogOptions{poPageNums});
  if (!dialog.Execute()) return false;
  std::vector<int> pages;
  if (dialog.PrintRange() == prPageNums) {
    for (int p = std::max(1, dialog.FromPage()); p <= std::min(dialog.ToPage(), fReport->PageCount()); ++p)
      pages.push_back(p);
    if (pages.empty()) return false;
  }
  if (!dialog.PrintToFile()) return fReport->Print(pages, dialog.Copies(), dialog.Collate());
  String file = dialog.PrintFileName();
  if (file.empty() && !AskPdfFileName(file)) return false;
  return fReport->PrintToFile(file, pages, dialog.Copies(), dialog.Collate());
}

bool TQRStandardPreview::AskPdfFileName(String& FileName) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("PDF-Dateien (*.pdf)|*.pdf");
  dialog.SetDefaultExt("pdf");
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofPathMustExist});
  if (!dialog.Execute()) return false;
  FileName = dialog.FileName();
  return true;
}

bool TQRStandardPreview::SavePdf() {
  if (!fReport || fReport->PageCount() == 0) return false;
  String file;
  if (!AskPdfFileName(file)) return false;
  fReport->ExportToPDF(file);
  return true;
}

void TQRStandardPreview::KeyDown(TObject*, Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_PRIOR: SetCurrentPage(fCurrentPage - 1); break;
    case VK_NEXT: SetCurrentPage(fCurrentPage + 1); break;
    case VK_HOME: if (ctrl) SetCurrentPage(0); else return; break;
    case VK_END: if (ctrl) LastClick(nullptr); else return; break;
    case VK_ADD: ZoomInClick(nullptr); break;
    case VK_SUBTRACT: ZoomOutClick(nullptr); break;
    case VK_ESCAPE: Close(); break;
    default: return;
  }
  Key = 0;
}
