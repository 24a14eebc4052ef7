// The Fill Effects dialog and the picture preview window.
#include "printing/base/qzFEFDlg.h"

#include "platform/gui/Dialogs.h"

IMPLEMENT_CLASS(TqzFEFDialog)

namespace {

struct TPattern {
  TBrushStyle style;
  const char* name;
};
const TPattern kPatterns[] = {{bsHorizontal, "Horizontal"}, {bsVertical, "Vertical"}, {bsFDiagonal, "Forward Diagonal"},
                              {bsBDiagonal, "Backward Diagonal"}, {bsCross, "Cross"}, {bsDiagCross, "Diagonal Cross"}};
const char* const kPictureModes[] = {"Center", "Stretch", "Tile", "Proportional"};

}  // namespace

TqzFEFDialog::TqzFEFDialog(TComponent* AOwner) : TCustomqzPSForm(AOwner), fEdited(std::make_unique<TqzBackground>()) {
  SetName("fmFillEffects");
  SetCaption("Fill Effects");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(262);
  rbNone = PlaceControl<TRadioButton>(this, this, "rbNone", 8, 8, 120, 20);
  rbNone->SetCaption("&No Fill");
  rbColor = PlaceControl<TRadioButton>(this, this, "rbColor", 8, 34, 120, 20);
  rbColor->SetCaption("&Color:");
  ccColor = PlaceControl<TqzPSColorCombo>(this, this, "ccColor", 130, 32, 150, 22);
  rbPattern = PlaceControl<TRadioButton>(this, this, "rbPattern", 8, 62, 120, 20);
  rbPattern->SetCaption("&Pattern:");
  lbxPatterns = PlaceControl<TListBox>(this, this, "lbxPatterns", 130, 60, 150, 100);
  for (const TPattern& p : kPatterns) lbxPatterns->Items()->Add(p.name);
  ccBackColor = PlaceControl<TqzPSColorCombo>(this, this, "ccBackColor", 130, 164, 150, 22);
  rbPicture = PlaceControl<TRadioButton>(this, this, "rbPicture", 8, 196, 120, 20);
  rbPicture->SetCaption("P&icture:");
  btnSelectPicture = PlaceControl<TButton>(this, this, "btnSelectPicture", 130, 194, 150, 24);
  btnSelectPicture->SetCaption("&Select Picture...");
  cbxPictureMode = PlaceControl<TComboBox>(this, this, "cbxPictureMode", 130, 226, 150, 22);
  cbxPictureMode->SetStyle(csDropDownList);
  for (const char* m : kPictureModes) cbxPictureMode->Items()->Add(m);
  pnlPreview = PlaceControl<TqzPSPaintPanel>(this, this, "pnlPreview", 292, 8, 120, 150);
  pnlPreview->SetBevelOuter(bvLowered);
  btnOK = PlaceControl<TButton>(this, this, "btnOK", 292, 196, 120, 25);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 292, 226, 120, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);

  const TNotifyEvent changed(this, &TqzFEFDialog::ControlChanged);
  for (TRadioButton* rb : {rbNone, rbColor, rbPattern, rbPicture}) rb->SetOnClick(changed);
  ccColor->SetOnChange(changed);
  ccBackColor->SetOnChange(changed);
  lbxPatterns->SetOnClick(changed);
  cbxPictureMode->SetOnChange(changed);
  btnSelectPicture->SetOnClick(TNotifyEvent(this, &TqzFEFDialog::SelectPictureClick));
  pnlPreview->SetOnPaint(TNotifyEvent(this, &TqzFEFDialog::PaintPreview));
}

TqzFEFDialog::~TqzFEFDialog() = default;

void TqzFEFDialog::LoadControls() {
  fLoading = true;
  const TqzBackground* b = fEdited.get();
  const bool hatched = b->Mode() == bmBrush && b->Brush()->Style() != bsSolid && b->Brush()->Style() != bsClear;
  rbNone->SetChecked(b->Mode() == bmNone);
  rbColor->SetChecked(b->Mode() == bmBrush && !hatched);
  rbPattern->SetChecked(hatched || b->Mode() == bmBrushBitmap);
  rbPicture->SetChecked(b->Mode() == bmPicture);
  ccColor->SetColorValue(b->Brush()->Color());
  ccBackColor->SetColorValue(b->BkColor());
  lbxPatterns->SetItemIndex(0);
  for (int i = 0; i < int(std::size(kPatterns)); ++i)
    if (kPatterns[i].style == b->Brush()->Style()) lbxPatterns->SetItemIndex(i);
  cbxPictureMode->SetItemIndex(int(b->PictureMode()));
  // The focus starts on the fill chosen (a radio button that takes the focus is chosen).
  for (TRadioButton* rb : {rbNone, rbColor, rbPattern, rbPicture})
    if (rb->Checked()) rb->SetTabOrder(0);
  fLoading = false;
  UpdateControlsState();
}

void TqzFEFDialog::UpdateControlsState() {
  ccColor->SetEnabled(rbColor->Checked() || rbPattern->Checked());
  lbxPatterns->SetEnabled(rbPattern->Checked());
  ccBackColor->SetEnabled(rbPattern->Checked());
  btnSelectPicture->SetEnabled(rbPicture->Checked());
  cbxPictureMode->SetEnabled(rbPicture->Checked());
  // A picture fill without a picture is no choice.
  btnOK->SetEnabled(!rbPicture->Checked() || fEdited->HasPicture());
  pnlPreview->Invalidate();
}

void TqzFEFDialog::ControlChanged(TObject*) {
  if (fLoading) return;
  TqzBackground* b = fEdited.get();
  b->BeginUpdate();
  if (rbNone->Checked()) {
    b->SetMode(bmNone);
  } else if (rbColor->Checked()) {
    b->SetMode(bmBrush);
    b->Brush()->SetColor(ccColor->GetColorValue());
    b->Brush()->SetStyle(bsSolid);
  } else if (rbPattern->Checked()) {
    b->SetMode(bmBrush);
    b->Brush()->SetColor(ccColor->GetColorValue());
    const int i = std::max(0, lbxPatterns->ItemIndex());
    b->Brush()->SetStyle(kPatterns[std::min(i, int(std::size(kPatterns)) - 1)].style);
    b->SetBkColor(ccBackColor->GetColorValue());
  } else if (rbPicture->Checked()) {
    b->SetMode(bmPicture);
    if (cbxPictureMode->ItemIndex() >= 0) b->SetPictureMode(TqzPicturePaintMode(cbxPictureMode->ItemIndex()));
  }
  b->EndUpdate();
  UpdateControlsState();
}

void TqzFEFDialog::SelectPictureClick(TObject*) {
  TOpenPictureDialog dialog(nullptr);
  if (!dialog.Execute()) return;
  try {
    TPicture picture;
    picture.LoadFromFile(dialog.FileName());
    fEdited->SetPicture(&picture);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
    return;
  }
  ControlChanged(nullptr);
}

void TqzFEFDialog::PaintPreview(TObject*) {
  TCanvas* c = pnlPreview->Canvas();
  TRect r = pnlPreview->ClientRect();
  InflateRect(r, -4, -4);
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  fEdited->Paint(c, r);
}

bool TqzFEFDialog::Execute(TqzBackground* Background) {
  if (!Background) return false;
  fEdited->Assign(Background);
  LoadControls();
  if (ShowModal() != mrOk) return false;
  Background->Assign(fEdited.get());
  Background->DoApply();
  return true;
}

bool ShowFillEffectsDialog(TqzBackground* Background) {
  if (!Background) return false;
  TqzFEFDialog dialog(nullptr);
  dialog.AfterConstruction();
  const bool ok = dialog.Execute(Background);
  dialog.BeforeDestruction();
  return ok;
}

void ShowPicturePreview(TGraphic* Graphic) {
  if (!Graphic) return;
  TCustomqzPSForm form(nullptr);
  form.SetName("fmPicturePreview");
  form.SetCaption("Preview");
  form.SetPosition(poScreenCenter);
  form.SetBorderStyle(bsSizeable);
  auto* box = new TqzPSImageScrollBox(&form);
  box->SetName("ImageBox");
  box->SetParent(&form);
  box->SetAlign(alClient);
  box->Picture()->SetGraphic(Graphic);
  form.SetClientWidth(std::clamp(Graphic->Width() + 16, 200, 800));
  form.SetClientHeight(std::clamp(Graphic->Height() + 16, 150, 600));
  form.SetKeyPreview(true);
  form.SetOnKeyDown(TKeyEvent::Function(
      [&form](TObject*, Word& Key, TShiftState) {
        if (Key == VK_ESCAPE) form.Close();
      },
      &form));
  form.AfterConstruction();
  form.ShowModal();
  form.BeforeDestruction();
}
