// The report file dialogs: open and save dialogs for report files (".rps")
// with a panel beside the standard area that shows the first page of the
// report file selected. A selected file is outside input: only the document
// part of a regular file is read, within the report file cap, and a FIFO or
// device is never opened.
#pragma once

#include <memory>

#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/engine/qzPSCore.h"

extern const char* const sqzPSReportFiles;      // "Report Files"
extern const char* const sqzPSNoReportDocument;  // "(File is not a ReportDocument or Corrupted)"
extern const char* const sqzPSNone;              // "(None)"

class TqzPSOpenReportDialog : public TOpenDialog {
  DECLARE_CLASS(TqzPSOpenReportDialog, TOpenDialog)
 public:
  explicit TqzPSOpenReportDialog(TComponent* AOwner);
  ~TqzPSOpenReportDialog() override;
  bool Execute() override;

  // The document read from the selected file (nil: none).
  TqzPSReportDocument* ReportDocument() const { return fReportDocument.get(); }
  TPanel* PicturePanel() const { return fPicturePanel; }
  TLabel* PreviewLabel() const { return fPreviewLabel; }
  TSpeedButton* PreviewButton() const { return fPreviewButton; }
  TqzPSImageScrollBox* PreviewBox() const { return fPreviewBox; }

  virtual void CreateControls();
  virtual void PrepareControls();
  // The name is an existing regular file.
  virtual bool IsSelectedFileValid() const;
  virtual void LoadStrings();
  virtual void UpdateControls();
  // Reads the document part of the selected file; any error leaves none.
  void LoadReportDocument();

 protected:
  void SelectionChange(TObject*);
  void PreviewClick(TObject*);
  const String& SelectedFileName() const { return fFileNameRead; }

 private:
  std::unique_ptr<TqzPSReportDocument> fReportDocument;
  String fFileNameRead;
  TPanel* fPicturePanel = nullptr;
  TPanel* fToolBar = nullptr;
  TLabel* fPreviewLabel = nullptr;
  TSpeedButton* fPreviewButton = nullptr;
  TqzPSImageScrollBox* fPreviewBox = nullptr;
};

// The save dialog: asks before overwriting, and settles the chosen name on
// ".rps" before it asks, so the question names the file that would go.
class TqzPSSaveReportDialog : public TqzPSOpenReportDialog {
  DECLARE_CLASS(TqzPSSaveReportDialog, TqzPSOpenReportDialog)
 public:
  explicit TqzPSSaveReportDialog(TComponent* AOwner);
  bool IsSaveDialog() const override { return true; }
  bool CanClose() override;
};

// The name with the extension ".rps" in place of any other.
String qzPSReportFileName(const String& Name);
