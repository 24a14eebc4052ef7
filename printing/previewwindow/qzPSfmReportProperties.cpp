// The report properties form.
#include "printing/previewwindow/qzPSfmReportProperties.h"

#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzFEFDlg.h"
#include "printing/base/qzPSForm.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzfmPSReportProperties)

int qzReportPropertiesHelpContext = 0;

String qzReportCreationDateText(TDateTime Value) {
  return FormatDateTime(FormatSettings().LongDateFormat, Value) + ",   " +
         FormatDateTime(FormatSettings().LongTimeFormat, Value);
}

TqzfmPSReportProperties::TqzfmPSReportProperties(TComponent* AOwner) : TCustomqzPSExplorerItemPropertySheets(AOwner) {
  SetBorderStyle(bsSizeable);
  SetShowSizeGrip(true);
  SetBounds(0, 0, 367, 502);
  Constraints()->SetMinWidth(367);
  Constraints()->SetMinHeight(502);
  SetPosition(poScreenCenter);
  pcMain = PlaceControl<TPageControl>(this, this, "pcMain", 6, 6, 347, 420);
  fSummary = new TTabSheet(this);
  fSummary->SetPageControl(pcMain);
  edName = PlaceControl<TEdit>(this, fSummary, "edName", 8, 8, 320, 21);
  fCreatorLabel = PlaceControl<TLabel>(this, fSummary, "lblCreator", 8, 42, 80, 16);
  edCreator = PlaceControl<TEdit>(this, fSummary, "edCreator", 96, 40, 232, 21);
  edCreator->SetReadOnly(true);
  edCreator->SetBorderStyle(bsNone);
  fDateLabel = PlaceControl<TLabel>(this, fSummary, "lblCreationDate", 8, 68, 80, 16);
  edCreationDate = PlaceControl<TEdit>(this, fSummary, "edCreationDate", 96, 66, 232, 21);
  edCreationDate->SetReadOnly(true);
  edCreationDate->SetBorderStyle(bsNone);
  pcSummary = PlaceControl<TPageControl>(this, fSummary, "pcSummary", 8, 96, 320, 290);
  fDescription = new TTabSheet(this);
  fDescription->SetPageControl(pcSummary);
  memDescription = PlaceControl<TMemo>(this, fDescription, "memDescription", 0, 0, 310, 260);
  memDescription->SetAlign(alClient);
  fPreviewPage = new TTabSheet(this);
  fPreviewPage->SetPageControl(pcSummary);
  CreatePreviewBox();
  btnPreview = PlaceControl<TButton>(this, fPreviewPage, "btnPreview", 8, 230, 100, 25);
  btnPreview->SetOnClick(TNotifyEvent(this, &TqzfmPSReportProperties::PreviewClick));
  btnOK = PlaceControl<TButton>(this, this, "btnOK", 116, 436, 75, 25);
  btnOK->SetModalResult(mrOk);
  btnOK->SetDefault(true);
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 197, 436, 75, 25);
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnHelp = PlaceControl<TButton>(this, this, "btnHelp", 278, 436, 75, 25);
  if (qzReportPropertiesHelpContext == 0) {
    // OK and Cancel move one place to the right; Help goes.
    btnOK->SetLeft(btnCancel->Left());
    btnCancel->SetLeft(btnHelp->Left());
    btnHelp->SetVisible(false);
    TBorderIcons icons = BorderIcons();
    icons.Exclude(biHelp);
    SetBorderIcons(icons);
  }
  LoadStrings();
  pcSummary->SetActivePage(fDescription);
}

void TqzfmPSReportProperties::CreatePreviewBox() {
  PreviewBox = PlaceControl<TqzPSImageScrollBox>(this, fPreviewPage, "PreviewBox", 0, 0, 310, 220);
  PreviewBox->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  PreviewBox->SetOnDblClick(TNotifyEvent(this, &TqzfmPSReportProperties::PreviewClick));
}

void TqzfmPSReportProperties::LoadStrings() {
  btnOK->SetCaption("OK");
  btnCancel->SetCaption("Cancel");
  btnHelp->SetCaption("&Help");
  btnPreview->SetCaption(AppendEllipsis("Previe&w"));
  fSummary->SetCaption("Summary");
  fCreatorLabel->SetCaption("Creato&r:");
  fDateLabel->SetCaption("Create&d:");
  fDescription->SetCaption(DropTrailingColon(StripAccelerators("&Description:")));
  fPreviewPage->SetCaption(StripAccelerators("Previe&w"));
}

void TqzfmPSReportProperties::CreateWnd() {
  TCustomqzPSExplorerItemPropertySheets::CreateWnd();
  if (!fIcon) {
    fIcon = std::make_unique<TIcon>();
    try {
      LoadIconFromImageModule(fIcon.get(), "IDB_QZPSREPORTPROPERTIES");
    } catch (const EResNotFound&) {
    }
  }
  if (!fIcon->Empty()) SendMessage(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(fIcon->Handle()));
}

TqzPSExplorerItem* TqzfmPSReportProperties::GetReportItem() const {
  return dynamic_cast<TqzPSExplorerItem*>(GetExplorerItem());
}

void TqzfmPSReportProperties::Initialize() {
  TqzPSExplorerItem* item = GetReportItem();
  if (!item) return;
  TqzPSReportDocument* doc = item->ReportDocument();
  edName->SetText(doc->Caption());
  edCreator->SetText(doc->Creator());
  edCreationDate->SetText(qzReportCreationDateText(doc->CreationDate()));
  memDescription->SetText(doc->Description());
  PreviewBox->Picture()->SetGraphic(doc->Preview());
  const String name = edName->Text();
  SetCaption((name.empty() ? String() : "\"" + name + "\"  ") + StripAccelerators("&Properties"));
  edName->SetReadOnly(item->IsCurrentlyLoaded());
  if (IsThemeActive() && IsAppThemed()) {
    // With visual styles the two read-only edits show their page's background.
    for (TEdit* e : {edCreator, edCreationDate}) {
      TControlStyle style = e->ControlStyle();
      style.Include(csParentBackground);
      e->SetControlStyle(style);
      e->SetParentColor(true);
    }
  } else {
    edName->SetColor(edName->ReadOnly() ? clBtnFace : clWindow);
    edCreator->SetColor(clBtnFace);
    edCreationDate->SetColor(clBtnFace);
  }
  btnPreview->SetEnabled(PreviewBox->HasPicture());
  PreviewBox->SetEnabled(PreviewBox->HasPicture());
}

bool TqzfmPSReportProperties::CloseQuery() {
  if (ModalResult() != mrOk) return TCustomqzPSExplorerItemPropertySheets::CloseQuery();
  TqzPSExplorerItem* item = GetReportItem();
  if (item && !item->IsCurrentlyLoaded() && !TextEqual(edName->Text(), item->Name()) &&
      !item->IsNameAllowed(edName->Text())) {
    MessageError(item->GetCantRenameMessage(item->GetDisplayName(), edName->Text()));
    if (edName->CanFocus()) edName->SetFocus();
    edName->SelectAll();
    return false;
  }
  return TCustomqzPSExplorerItemPropertySheets::CloseQuery();
}

void TqzfmPSReportProperties::Done() {
  TqzPSExplorerItem* item = GetReportItem();
  if (ModalResult() != mrOk || !item) return;
  TqzPSReportDocument* doc = item->ReportDocument();
  doc->BeginUpdate();
  doc->SetCaption(edName->Text());
  doc->SetDescription(memDescription->Text());
  doc->EndUpdate();
}

void TqzfmPSReportProperties::PreviewClick(TObject*) {
  if (PreviewBox->HasPicture()) ShowPicturePreview(PreviewBox->Picture()->Graphic());
}
