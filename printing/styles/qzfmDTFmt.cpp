// The date and time formats dialog.
#include "printing/styles/qzfmDTFmt.h"

#include "foundation/kvClasses.h"
#include "platform/gui/Forms.h"
#include "printing/base/qzPSUtl.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSDlgLayout.h"

static const char* const sqzDTFmtCaption = "Date and Time";
static const char* const sqzDTFmtOK = "OK";
static const char* const sqzDTFmtCancel = "Cancel";
static const char* const sqzDTFmtHelp = "&Help";
static const char* const sqzDTFmtDefault = "&Default...";
static const char* const sqzDTFmtAvailableDateFormats = "&Available Date Formats:";
static const char* const sqzDTFmtAvailableTimeFormats = "Available &Time Formats:";
static const char* const sqzDTFmtUpdateAutomatically = "&Update Automatically";
static const char* const sqzDTFmtChangeDefault = "Do you want to change the default date and time formats to match ";

int qzDateTimeFormatsDlgHelpContext = 0;

IMPLEMENT_CLASS(TqzfmDateTimeFormats)

TqzfmDateTimeFormats::TqzfmDateTimeFormats(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetName("fmDateTimeFormats");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(290);
  lblAvailableDateFormats = PlaceControl<TLabel>(this, "lblAvailableDateFormats", 8, 8, 200, 16);
  lbxDateFormats = PlaceControl<TListBox>(this, "lbxDateFormats", 8, 26, 240, 220);
  lblAvailableTimeFormats = PlaceControl<TLabel>(this, "lblAvailableTimeFormats", 256, 8, 156, 16);
  lbxTimeFormats = PlaceControl<TListBox>(this, "lbxTimeFormats", 256, 26, 156, 190);
  chbxAutoUpdate = PlaceControl<TCheckBox>(this, "chbxAutoUpdate", 256, 224, 156, 20);
  btnDefault = PlaceControl<TButton>(this, "btnDefault", 8, 256, 90, 25);
  btnOK = PlaceControl<TButton>(this, "btnOK", 176, 256, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 256, 256, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 337, 256, 75, 25);

  SetCaption(LoadLocalizedResString(sqzDTFmtCaption));
  btnOK->SetCaption(LoadLocalizedResString(sqzDTFmtOK));
  btnCancel->SetCaption(LoadLocalizedResString(sqzDTFmtCancel));
  btnHelp->SetCaption(LoadLocalizedResString(sqzDTFmtHelp));
  btnDefault->SetCaption(LoadLocalizedResString(sqzDTFmtDefault));
  lblAvailableDateFormats->SetCaption(LoadLocalizedResString(sqzDTFmtAvailableDateFormats));
  lblAvailableDateFormats->SetFocusControl(lbxDateFormats);
  lblAvailableTimeFormats->SetCaption(LoadLocalizedResString(sqzDTFmtAvailableTimeFormats));
  lblAvailableTimeFormats->SetFocusControl(lbxTimeFormats);
  chbxAutoUpdate->SetCaption(LoadLocalizedResString(sqzDTFmtUpdateAutomatically));
  HelpContext = qzDateTimeFormatsDlgHelpContext;

  lbxDateFormats->SetOnClick(TNotifyEvent(this, &TqzfmDateTimeFormats::DateFormatsClick));
  lbxTimeFormats->SetOnClick(TNotifyEvent(this, &TqzfmDateTimeFormats::TimeFormatsClick));
  lbxDateFormats->SetOnDblClick(TNotifyEvent(this, &TqzfmDateTimeFormats::ListDblClick));
  lbxTimeFormats->SetOnDblClick(TNotifyEvent(this, &TqzfmDateTimeFormats::ListDblClick));
  chbxAutoUpdate->SetOnClick(TNotifyEvent(this, &TqzfmDateTimeFormats::AutoUpdateClick));
  btnDefault->SetOnClick(TNotifyEvent(this, &TqzfmDateTimeFormats::DefaultClick));
  for (TLabel* label : {lblAvailableDateFormats, lblAvailableTimeFormats})
    label->SetOnClick(TNotifyEvent::Function(
        [label](TObject*) {
          if (label->FocusControl() && label->FocusControl()->CanFocus()) label->FocusControl()->SetFocus();
        },
        label));
}

TqzfmDateTimeFormats::~TqzfmDateTimeFormats() = default;

void TqzfmDateTimeFormats::LoadControls() {
  fUpdating = true;
  try {
    const TDateTime now = Now();
    lbxDateFormats->Items()->Clear();
    AddFormattedDates(&fDateFormats, lbxDateFormats->Items(), now);
    lbxTimeFormats->Items()->Clear();
    AddFormattedTimes(&fTimeFormats, lbxTimeFormats->Items(), now);
    if (lbxDateFormats->Items()->Count()) lbxDateFormats->SetItemIndex(Data.DateFormat);
    if (lbxTimeFormats->Items()->Count()) lbxTimeFormats->SetItemIndex(Data.TimeFormat);
    chbxAutoUpdate->SetChecked(Data.AutoUpdate);
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
  UpdateControlsState();
}

void TqzfmDateTimeFormats::UpdateControlsState() {
  btnDefault->SetEnabled(lbxDateFormats->ItemIndex() >= 0 && lbxTimeFormats->ItemIndex() >= 0);
}

bool TqzfmDateTimeFormats::Execute() {
  if (Data.DateFormats) fDateFormats.Assign(Data.DateFormats);
  if (Data.TimeFormats) fTimeFormats.Assign(Data.TimeFormats);
  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);
  LoadControls();
  fModified = false;
  return ShowModal() == mrOk && fModified;
}

void TqzfmDateTimeFormats::DateFormatsClick(TObject*) {
  if (fUpdating) return;
  Data.DateFormat = lbxDateFormats->ItemIndex();
  fModified = true;
  UpdateControlsState();
}

void TqzfmDateTimeFormats::TimeFormatsClick(TObject*) {
  if (fUpdating) return;
  Data.TimeFormat = lbxTimeFormats->ItemIndex();
  fModified = true;
  UpdateControlsState();
}

void TqzfmDateTimeFormats::AutoUpdateClick(TObject*) {
  if (fUpdating) return;
  Data.AutoUpdate = chbxAutoUpdate->Checked();
  fModified = true;
  UpdateControlsState();
}

void TqzfmDateTimeFormats::ListDblClick(TObject*) { SetModalResult(mrOk); }

void TqzfmDateTimeFormats::DefaultClick(TObject*) {
  try {
    const String date = lbxDateFormats->Items()->Strings(lbxDateFormats->ItemIndex());
    const String time = lbxTimeFormats->Items()->Strings(lbxTimeFormats->ItemIndex());
    if (MessageQuestion(LoadLocalizedResString(sqzDTFmtChangeDefault) + "\"" + date + "\"  - \"" + time + "\" ?")) {
      Data.SetAsDefault = true;
      fModified = true;
    }
  } catch (const Exception&) {
    Application->HandleException(this);
  }
}

bool ShowDateTimeFormatsDialog(TqzDateTimeFormatsDlgData& AData) {
  if (!AData.DateFormats || !AData.TimeFormats) return false;
  if (AData.DateFormat < 0 || AData.DateFormat >= AData.DateFormats->Count()) return false;
  if (AData.TimeFormat < 0 || AData.TimeFormat >= AData.TimeFormats->Count()) return false;
  TqzfmDateTimeFormats dialog(nullptr);
  dialog.Data.DateFormat = AData.DateFormat;
  dialog.Data.TimeFormat = AData.TimeFormat;
  dialog.Data.AutoUpdate = AData.AutoUpdate;
  dialog.Data.DateFormats = AData.DateFormats;
  dialog.Data.TimeFormats = AData.TimeFormats;
  dialog.btnDefault->SetVisible(AData.ShowDefaultButton);
  if (AData.HelpContext) dialog.HelpContext = AData.HelpContext;
  if (!dialog.Execute()) return false;
  AData.DateFormat = dialog.Data.DateFormat;
  AData.TimeFormat = dialog.Data.TimeFormat;
  AData.AutoUpdate = dialog.Data.AutoUpdate;
  AData.SetAsDefault = dialog.Data.SetAsDefault;
  return true;
}

// The link's date and time pictures chosen from the shared lists (a picture
// not in them shows the first entry) and its printer's automatic updating;
// OK gives the link the chosen pictures, and the printer too when asked.
static bool LinkDateTimeFormats(TBaseqzReportLink* Link) {
  if (!Link) return false;
  TqzDateTimeFormatsDlgData data;
  data.DateFormats = DateFormats();
  data.TimeFormats = TimeFormats();
  data.DateFormat = std::max(0, data.DateFormats->IndexOf(Link->DateFormat()));
  data.TimeFormat = std::max(0, data.TimeFormats->IndexOf(Link->TimeFormat()));
  TCustomqzComponentPrinter* printer = Link->ComponentPrinter();
  data.AutoUpdate = !printer || printer->AutoUpdateDateTime();
  data.ShowDefaultButton = true;
  if (!ShowDateTimeFormatsDialog(data)) return false;
  const String date = data.DateFormats->Strings(data.DateFormat), time = data.TimeFormats->Strings(data.TimeFormat);
  if (printer) {
    printer->SetAutoUpdateDateTime(data.AutoUpdate);
    if (data.SetAsDefault) {
      printer->SetDateFormat(date);
      printer->SetTimeFormat(time);
    }
  }
  Link->SetDateFormat(date);
  Link->SetTimeFormat(time);
  return true;
}

void qzfmDTFmtInitialization() { PSInstalledServices().DateTimeFormatsDialog = LinkDateTimeFormats; }

void qzfmDTFmtFinalization() {
  if (PSInstalledServices().DateTimeFormatsDialog == LinkDateTimeFormats)
    PSInstalledServices().DateTimeFormatsDialog = nullptr;
}
