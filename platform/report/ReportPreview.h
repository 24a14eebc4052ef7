// The preview window of a prepared report: one page at a time at a zoom of
// 10 to 500 %, page navigation, printing (with the print dialog) and saving as
// a PDF file. Shown modal by TQuickRep::Preview; the window processes messages
// while it is open like any modal form.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TQuickRep;

class TQRStandardPreview : public TForm {
  DECLARE_CLASS(TQRStandardPreview, TForm)
 public:
  TQRStandardPreview(TComponent* AOwner, TQuickRep* Report);
  ~TQRStandardPreview() override;

  TQuickRep* Report() const { return fReport; }
  // 0-based; kept within the report's pages.
  int CurrentPage() const { return fCurrentPage; }
  void SetCurrentPage(int Value);
  // Percent, kept within 10..500.
  Integer Zoom() const { return fZoom; }
  void SetZoom(Integer Value);
  // The zoom at which the page's width, or the whole page, fits the window.
  void ZoomToWidth();
  void ZoomToFit();

  // Asks for copies and the page range and prints on the program's printer,
  // or into a PDF file when the user chose print to file there; false when
  // the dialog was cancelled or the printout aborted.
  bool PrintReport();
  // Asks for a file name and saves every page into that PDF file; false when cancelled.
  bool SavePdf();

  TPaintBox* PageBox() const { return fPageBox; }

 private:
  bool AskPdfFileName(String& FileName);
  TQuickRep* fReport;
  int fCurrentPage = 0;
  Integer fZoom = 100;
  TPanel* fTools = nullptr;
  TScrollBox* fPages = nullptr;
  TPaintBox* fPageBox = nullptr;
  TLabel* fPageLabel = nullptr;
  TLabel* fZoomLabel = nullptr;
  TButton* fFirst = nullptr;
  TButton* fPrior = nullptr;
  TButton* fNext = nullptr;
  TButton* fLast = nullptr;

  TButton* AddButton(const char* Name, const String& Caption, Integer& Left, Integer Width,
                     void (TQRStandardPreview::*Handler)(TObject*));
  void PageChanged();
  void PaintPage(TObject* Sender);
  void FirstClick(TObject*) { SetCurrentPage(0); }
  void PriorClick(TObject*) { SetCurrentPage(fCurrentPage - 1); }
  void NextClick(TObject*) { SetCurrentPage(fCurrentPage + 1); }
  void LastClick(TObject*);
  void ZoomInClick(TObject*) { SetZoom(fZoom + (fZoom < 100 ? 10 : 25)); }
  void ZoomOutClick(TObject*) { SetZoom(fZoom - (fZoom <= 100 ? 10 : 25)); }
  void Zoom100Click(TObject*) { SetZoom(100); }
  void WidthClick(TObject*) { ZoomToWidth(); }
  void FitClick(TObject*) { ZoomToFit(); }
  void PrintClick(TObject*) { PrintReport(); }
  void PdfClick(TObject*) { SavePdf(); }
  void CloseClick(TObject*) { Close(); }
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};
