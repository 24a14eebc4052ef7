#include "editors/more/kvFilterControlDialog.h"

#include <memory>

#include "editors/kvContainer.h"
#include "editors/more/kvFilterControlStrs.h"
#include "foundation/kvControls.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TfmFilterControlDialog)

namespace {

TFilterControlDialogBounds gBounds;

TkvButton* NewButton(TWinControl* AParent, Integer ALeft, void (TfmFilterControlDialog::*AClick)(TObject*),
                     TfmFilterControlDialog* ADialog) {
  auto* button = new TkvButton(ADialog);
  button->SetBounds(ALeft, 8, 100, 23);
  button->SetParent(AParent);
  if (AClick) button->SetOnClick(TNotifyEvent(ADialog, AClick));
  return button;
}

TPanel* NewPanel(TWinControl* AParent, TComponent* AOwner, TAlign AAlign) {
  auto* panel = new TPanel(AOwner);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(AAlign);
  panel->SetParent(AParent);
  return panel;
}

}  // namespace

const TFilterControlDialogBounds& FilterControlDialogBounds() { return gBounds; }

void kvFilterControlDialogInitialization() { gBounds = TFilterControlDialogBounds(); }

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetKeyPreview(true);
  SetPosition(poDefault);
  Constraints()->SetMinWidth(560);
  Constraints()->SetMinHeight(165);
  SetClientWidth(552);
  SetClientHeight(316);
  Icon()->LoadFromResourceName("KVFILTERBUILDER");
  SetOnClose(TCloseEvent(this, &TfmFilterControlDialog::FormClose));
  SetOnKeyDown(TKeyEvent(this, &TfmFilterControlDialog::FormKeyDown));
  SetOnKeyPress(TKeyPressEvent(this, &TfmFilterControlDialog::FormKeyPress));

  pnlBottom = NewPanel(this, this, alBottom);
  pnlBottom->SetHeight(38);
  btOpen = NewButton(pnlBottom, 6, &TfmFilterControlDialog::acOpenExecute, this);
  btOpen->SetHint(LoadLocalizedResString(kvSFilterControlDialogActionOpenHint));
  btSave = NewButton(pnlBottom, 112, &TfmFilterControlDialog::acSaveExecute, this);
  btSave->SetHint(LoadLocalizedResString(kvSFilterControlDialogActionSaveHint));
  pnlBottomRight = NewPanel(pnlBottom, this, alRight);
  pnlBottomRight->SetWidth(318);
  btOk = NewButton(pnlBottomRight, 0, &TfmFilterControlDialog::acOkExecute, this);
  btOk->SetModalResult(mrOk);
  btCancel = NewButton(pnlBottomRight, 106, nullptr, this);
  btCancel->SetCancel(true);
  btCancel->SetModalResult(mrCancel);
  btApply = NewButton(pnlBottomRight, 212, &TfmFilterControlDialog::acApplyExecute, this);

  OpenDialog = new TOpenDialog(this);
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
}

TfmFilterControlDialog::~TfmFilterControlDialog() = default;

void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_POPUP;
}

void TfmFilterControlDialog::SetFileCaption(const String& AName) {
  SaveDialog->SetFileName(AName);
  SetCaption(Format("%s - [%s]", {LoadLocalizedResString(kvSFilterControlDialogCaption), AName}));
}

void TfmFilterControlDialog::PrepareDialog(TkvCustomFilterControl* AFilterControl, const String& AInitialDir) {
  FilterControl = AFilterControl;
  SetFileCaption(LoadLocalizedResString(kvSFilterControlDialogNewFile));
  const String ext = LoadLocalizedResString(kvSFilterControlDialogFileExt);
  const String filter = LoadLocalizedResString(kvSFilterControlDialogFileFilter);
  OpenDialog->SetInitialDir(AInitialDir);
  OpenDialog->SetTitle(LoadLocalizedResString(kvSFilterControlDialogOpenDialogCaption));
  OpenDialog->SetDefaultExt(ext);
  OpenDialog->SetFilter(filter);
  SaveDialog->SetInitialDir(AInitialDir);
  SaveDialog->SetTitle(LoadLocalizedResString(kvSFilterControlDialogSaveDialogCaption));
  SaveDialog->SetDefaultExt(ext);
  SaveDialog->SetFilter(filter);
  btSave->SetCaption(LoadLocalizedResString(kvSFilterControlDialogActionSaveCaption));
  btOpen->SetCaption(LoadLocalizedResString(kvSFilterControlDialogActionOpenCaption));
  btApply->SetCaption(LoadLocalizedResString(kvSFilterControlDialogActionApplyCaption));
  btOk->SetCaption(LoadLocalizedResString(kvSFilterControlDialogActionOkCaption));
  btCancel->SetCaption(LoadLocalizedResString(kvSFilterControlDialogActionCancelCaption));
  if (FilterControl) {
    FilterControl->SetAlign(alClient);
    FilterControl->SetParent(this);
  }
  if (gBounds.Left == -1 || gBounds.Top == -1) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetBounds(gBounds.Left, gBounds.Top, Width(), Height());
  }
  if (gBounds.Width > 0) SetWidth(gBounds.Width);
  if (gBounds.Height > 0) SetHeight(gBounds.Height);
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  OpenDialog->SetFileName(String());
  if (!OpenDialog->Execute()) return;
  FilterControl->LoadFromFile(OpenDialog->FileName());
  SetFileCaption(OpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!SaveDialog->Execute()) return;
  FilterControl->SaveToFile(SaveDialog->FileName());
  SetFileCaption(SaveDialog->FileName());
}

void TfmFilterControlDialog::acApplyExecute(TObject*) { FilterControl->ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // The button has set the modal result already: a filter that could not be
  // applied (a row without its item, a refusing handler) keeps the dialog
  // open with the message instead of closing as if it had been.
  try {
    FilterControl->ApplyFilter();
  } catch (...) {
    SetModalResult(mrNone);
    throw;
  }
}

void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  gBounds.Left = Left();
  gBounds.Top = Top();
  gBounds.Width = Width();
  gBounds.Height = Height();
}

void TfmFilterControlDialog::FormKeyDown(TObject*, Word&, TShiftState) {
  // The focus may rest in a container's inner control.
  PopupWasOpen = false;
  for (TWinControl* c = ActiveControl(); c && c != this; c = c->Parent())
    if (auto* container = dynamic_cast<TkvContainer*>(c)) {
      PopupWasOpen = container->HasPopupWindow();
      break;
    }
}

void TfmFilterControlDialog::FormKeyPress(TObject*, WideChar& Key) {
  if (Key == VK_ESCAPE && !PopupWasOpen) SetModalResult(mrCancel);
}

// ---------------------------------------------------------------------------
// Showing it
// ---------------------------------------------------------------------------

bool ShowFilterControlDialog(TComponentClass AFilterControlClass, TComponent* ALinkComponent,
                             TkvLookAndFeel* ALookAndFeel, const TFont* AFont, const String& AInitialDir,
                             TColor AColor, TNotifyEvent AOnShow, TNotifyEvent AOnApplyFilter) {
  if (!AFilterControlClass || !AFilterControlClass->InheritsFrom(TkvCustomFilterControl::StaticClass())) return false;
  std::unique_ptr<TfmFilterControlDialog> dialog(new TfmFilterControlDialog(Application));
  // Made after the dialog, so that it goes before the dialog it stands on.
  std::unique_ptr<TkvCustomFilterControl> control(
      dynamic_cast<TkvCustomFilterControl*>(AFilterControlClass->Create(nullptr)));
  if (!control) return false;
  dialog->FilterControl = control.get();
  if (ALookAndFeel) {
    for (TkvButton* button : {dialog->btOpen, dialog->btSave, dialog->btOk, dialog->btCancel, dialog->btApply})
      button->LookAndFeel()->SetMaster(ALookAndFeel);
    control->LookAndFeel()->SetMaster(ALookAndFeel);
  }
  if (AFont) ScaleFormToFont(dialog.get(), AFont);
  if (auto* target = dynamic_cast<IkvFilterLinkTarget*>(control.get())) target->SetLinkComponent(ALinkComponent);
  if (AColor != clDefault) control->SetColor(AColor);
  control->SetOnApplyFilter(std::move(AOnApplyFilter));
  dialog->PrepareDialog(control.get(), AInitialDir);
  dialog->SetOnShow(std::move(AOnShow));
  return dialog->ShowModal() == mrOk;
}

bool ShowFilterBuilderDialog(TComponent* ALinkComponent, TkvLookAndFeel* ALookAndFeel, TColor AColor,
                             const TFont* AFont, const String& AInitialDir, TNotifyEvent AOnShow,
                             TNotifyEvent AOnApplyFilter) {
  return ShowFilterControlDialog(TkvFilterControl::StaticClass(), ALinkComponent, ALookAndFeel, AFont, AInitialDir,
                                 AColor, std::move(AOnShow), std::move(AOnApplyFilter));
}
