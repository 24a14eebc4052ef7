// The report file dialogs and their preview panel.
#include "printing/previewwindow/qzPSExtDlgs.h"

#include <filesystem>

#include "platform/rtl/SysUtils.h"
#include "printing/base/qzFEFDlg.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzPSOpenReportDialog)
IMPLEMENT_CLASS(TqzPSSaveReportDialog)

const char* const sqzPSReportFiles = "Report Files";
const char* const sqzPSNoReportDocument = "(File is not a ReportDocument or Corrupted)";
const char* const sqzPSNone = "(None)";

String qzPSReportFileName(const String& Name) {
  if (Name.empty()) return Name;
  return ChangeFileExt(Name, ".rps");
}

TqzPSOpenReportDialog::TqzPSOpenReportDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetDefaultExt("rps");
  SetFilter(Format("%s (*.%1:s)|*.%1:s", {sqzPSReportFiles, "rps"}));
  SetOptions(Options() + TOpenOptions{ofPathMustExist, ofFileMustExist});
  SetTitle("Load Report");
  SetOnSelectionChange(TNotifyEvent(this, &TqzPSOpenReportDialog::SelectionChange));
  CreateControls();
}

TqzPSOpenReportDialog::~TqzPSOpenReportDialog() { delete fPicturePanel; }

void TqzPSOpenReportDialog::CreateControls() {
  fPicturePanel = new TPanel(nullptr);
  fPicturePanel->SetName("pnlPicture");
  fPicturePanel->SetCaption(String());
  fPicturePanel->SetBevelInner(bvNone);
  fPicturePanel->SetBevelOuter(bvNone);
  fPicturePanel->SetBounds(0, 0, 220, 260);
  fPicturePanel->SetVisible(false);
  fToolBar = new TPanel(fPicturePanel);
  fToolBar->SetName("pnlToolBar");
  fToolBar->SetParent(fPicturePanel);
  fToolBar->SetAlign(alTop);
  fToolBar->SetHeight(31);
  fToolBar->SetBevelInner(bvNone);
  fToolBar->SetBevelOuter(bvNone);
  fToolBar->SetCaption(String());
  fPreviewLabel = new TLabel(fPicturePanel);
  fPreviewLabel->SetName("lblPreview");
  fPreviewLabel->SetParent(fToolBar);
  fPreviewLabel->SetAutoSize(false);
  fPreviewLabel->SetBounds(2, 6, 157, 23);
  fPreviewButton = new TSpeedButton(fPicturePanel);
  fPreviewButton->SetName("btnPreview");
  fPreviewButton->SetParent(fToolBar);
  fPreviewButton->SetBounds(fToolBar->Width() - 23 - 2, 1, 23, 22);
  fPreviewButton->SetShowHint(true);
  fPreviewButton->SetEnabled(false);
  try {
    TBitmap glyph;
    LoadBitmapFromImageModule(&glyph, "IDB_QZPSPREVIEW");
    fPreviewButton->SetGlyph(&glyph);
  } catch (const Exception&) {
    // No picture: the button keeps its hint.
  }
  fPreviewButton->SetOnClick(TNotifyEvent(this, &TqzPSOpenReportDialog::PreviewClick));
  fPreviewBox = new TqzPSImageScrollBox(fPicturePanel);
  fPreviewBox->SetName("sbxPreview");
  fPreviewBox->SetParent(fPicturePanel);
  fPreviewBox->SetAlign(alClient);
  fPreviewBox->SetOnDblClick(TNotifyEvent(this, &TqzPSOpenReportDialog::PreviewClick));
  SetExtraPanel(fPicturePanel);
}

void TqzPSOpenReportDialog::LoadStrings() {
  const String caption = StripAccelerators("Previe&w");
  fPreviewLabel->SetCaption(caption + ":");
  fPreviewButton->SetHint(caption);
}

void TqzPSOpenReportDialog::PrepareControls() {
  LoadStrings();
  fPreviewButton->SetLeft(fToolBar->ClientWidth() - fPreviewButton->Width() - 2);
  UpdateControls();
}

bool TqzPSOpenReportDialog::Execute() {
  fReportDocument.reset();
  fFileNameRead.clear();
  PrepareControls();
  // An old-style dialog has no room for the preview panel.
  SetExtraPanel(Options().Contains(ofOldStyleDialog) ? nullptr : fPicturePanel);
  const bool ok = TOpenDialog::Execute();
  if (Application) Application->CancelHint();
  return ok;
}

bool TqzPSOpenReportDialog::IsSelectedFileValid() const {
  return qzPSIsReportFileReadable(fFileNameRead);
}

void TqzPSOpenReportDialog::LoadReportDocument() {
  fReportDocument.reset();
  // Checked again just before the file is opened: a FIFO or device would block or never end.
  if (!qzPSIsReportFileReadable(fFileNameRead)) return;
  try {
    TFileStream stream(fFileNameRead, fmOpenRead | fmShareDenyWrite);
    fReportDocument.reset(TBaseqzReportLink::ExtractReportDocument(&stream));
  } catch (const std::exception&) {
    fReportDocument.reset();
  }
}

void TqzPSOpenReportDialog::SelectionChange(TObject*) {
  if (SelectedFile() != fFileNameRead) {
    fFileNameRead = SelectedFile();
    if (IsSelectedFileValid()) LoadReportDocument();
    else fReportDocument.reset();
  }
  UpdateControls();
}

void TqzPSOpenReportDialog::UpdateControls() {
  const bool has = fReportDocument != nullptr;
  fPreviewButton->SetEnabled(has);
  fPreviewBox->SetEnabled(has);
  if (has && fReportDocument->Preview()) fPreviewBox->Picture()->SetGraphic(fReportDocument->Preview());
  else fPreviewBox->Picture()->SetGraphic(nullptr);
  // A name that stands for something other than a folder but gave no document (damaged, a FIFO, a device).
  std::error_code ec;
  const bool exists = !fFileNameRead.empty() && std::filesystem::exists(fFileNameRead, ec) &&
                      !std::filesystem::is_directory(fFileNameRead, ec);
  fPreviewBox->SetHintText(has ? String() : exists ? sqzPSNoReportDocument : sqzPSNone);
}

void TqzPSOpenReportDialog::PreviewClick(TObject*) {
  if (fReportDocument && fReportDocument->Preview()) ShowPicturePreview(fReportDocument->Preview());
}

TqzPSSaveReportDialog::TqzPSSaveReportDialog(TComponent* AOwner) : TqzPSOpenReportDialog(AOwner) {
  SetOptions(Options() + TOpenOptions{ofOverwritePrompt});
  SetTitle("Save Report As");
}

bool TqzPSSaveReportDialog::CanClose() {
  // A typed "bericht.txt" is saved as "bericht.rps": that is the name the overwrite question must name.
  SetFileName(qzPSReportFileName(FileName()));
  return TqzPSOpenReportDialog::CanClose();
}
