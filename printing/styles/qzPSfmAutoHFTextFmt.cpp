// The auto-text dialog.
#include "printing/styles/qzPSfmAutoHFTextFmt.h"

#include "foundation/kvClasses.h"
#include "foundation/qzThemeConsts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/UxTheme.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSDlgLayout.h"
#include "printing/styles/qzPSHFToolBarBld.h"
#include "printing/styles/qzPgsDlg.h"

static const char* const sqzAutoTextCaption = "Edit AutoText Entries";
static const char* const sqzAutoTextOK = "OK";
static const char* const sqzAutoTextCancel = "Cancel";
static const char* const sqzAutoTextHelp = "&Help";
static const char* const sqzAutoTextAdd = "&Add";
static const char* const sqzAutoTextDelete = "&Delete...";
static const char* const sqzAutoTextEntries = " Enter A&utoText Entries Here: ";
static const char* const sqzAutoTextPreview = "Previe&w";

int qzAutoTextDlgHelpContext = 0;

IMPLEMENT_CLASS(TqzfmAutoText)

TqzfmAutoText::TqzfmAutoText(TComponent* AOwner)
    : TCustomqzPSForm(AOwner), fFunctions(std::make_unique<TStringList>()) {
  SetName("fmAutoText");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(394);
  SetClientHeight(364);
  HelpContext = qzAutoTextDlgHelpContext;
  // The group ends just below the list: the function bar stands under it.
  gbxEnterAutoTextEntriesHere = PlaceControl<TGroupBox>(this, "gbxEnterAutoTextEntriesHere", 8, 6, 378, 180);
  edAutoEntry = PlaceControl<TEdit>(gbxEnterAutoTextEntriesHere, "edAutoEntry", 10, 22, 274, 22);
  lbxAutoEntries = PlaceControl<TListBox>(gbxEnterAutoTextEntriesHere, "lbxAutoEntries", 10, 44, 274, 132);
  lbxAutoEntries->SetSorted(true);
  lbxAutoEntries->SetTabStop(false);
  btnAdd = PlaceControl<TButton>(gbxEnterAutoTextEntriesHere, "btnAdd", 292, 21, 78, 25);
  btnAdd->SetDefault(true);
  btnDelete = PlaceControl<TButton>(gbxEnterAutoTextEntriesHere, "btnDelete", 292, 51, 78, 25);
  tbFunctions = PlaceControl<TToolBar>(this, "tbFunctions", 8, 200, 370, 24);
  tbFunctions->SetAlign(alNone);
  tbFunctions->SetButtonWidth(25);
  tbFunctions->SetButtonHeight(24);
  tbFunctions->SetWrapable(false);
  tbFunctions->SetShowHint(true);
  lblPreview = PlaceControl<TLabel>(this, "lblPreview", 8, 230, 100, 16);
  pbxPreview = PlaceControl<TPaintBox>(this, "pbxPreview", 12, 248, 370, 76);
  btnOK = PlaceControl<TButton>(this, "btnOK", 148, 330, 75, 25);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 228, 330, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 308, 330, 75, 25);
  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);

  GetHFFunctionTemplates(fFunctions.get());
  fImages = new TImageList(this);
  fImages->SetAllocBy(std::max(1, fFunctions->Count()));
  TqzPSHFToolBarBuilder::Build(tbFunctions, fImages, false, TNotifyEvent(),
                               TNotifyEvent(this, &TqzfmAutoText::FunctionClick), nullptr, fFunctions.get(), false);
  // The bar at the list's left edge, halfway between the list and the preview's label.
  tbFunctions->SetLeft(gbxEnterAutoTextEntriesHere->Left() + edAutoEntry->Left());
  const int comboBottom = gbxEnterAutoTextEntriesHere->Top() + lbxAutoEntries->Top() + lbxAutoEntries->Height();
  tbFunctions->SetTop((comboBottom + lblPreview->Top() - tbFunctions->Height()) / 2);
  LoadStrings();

  edAutoEntry->SetOnChange(TNotifyEvent(this, &TqzfmAutoText::EntryChange));
  edAutoEntry->SetOnKeyDown(TKeyEvent(this, &TqzfmAutoText::EntryKeyDown));
  edAutoEntry->SetOnKeyPress(TKeyPressEvent(this, &TqzfmAutoText::EntryKeyPress));
  edAutoEntry->SetOnEnter(TNotifyEvent(this, &TqzfmAutoText::EntriesEnter));
  edAutoEntry->SetOnExit(TNotifyEvent(this, &TqzfmAutoText::EntriesExit));
  lbxAutoEntries->SetOnClick(TNotifyEvent(this, &TqzfmAutoText::EntriesClick));
  btnAdd->SetOnClick(TNotifyEvent(this, &TqzfmAutoText::AddClick));
  btnDelete->SetOnClick(TNotifyEvent(this, &TqzfmAutoText::DeleteClick));
  pbxPreview->SetOnPaint(TNotifyEvent(this, &TqzfmAutoText::PreviewPaint));
  SetFunctionsEnabled(false);
}

TqzfmAutoText::~TqzfmAutoText() = default;

void TqzfmAutoText::LoadStrings() {
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  SetCaption(res(sqzAutoTextCaption));
  btnOK->SetCaption(res(sqzAutoTextOK));
  btnCancel->SetCaption(res(sqzAutoTextCancel));
  btnHelp->SetCaption(res(sqzAutoTextHelp));
  btnAdd->SetCaption(res(sqzAutoTextAdd));
  btnDelete->SetCaption(res(sqzAutoTextDelete));
  gbxEnterAutoTextEntriesHere->SetCaption(res(sqzAutoTextEntries));
  lblPreview->SetCaption(StripAccelerators(res(sqzAutoTextPreview)));
}

void TqzfmAutoText::SetEntries(TStrings* AEntries) { lbxAutoEntries->Items()->Assign(AEntries); }

bool TqzfmAutoText::Execute() {
  UpdateControlsState();
  return ShowModal() == mrOk;
}

void TqzfmAutoText::UpdateControlsState() {
  const String text = edAutoEntry->Text();
  const bool listed = Entries()->IndexOf(text) >= 0;
  btnAdd->SetEnabled(!text.empty() && !listed);
  btnDelete->SetEnabled(listed);
}

void TqzfmAutoText::EntryChange(TObject*) {
  UpdateControlsState();
  const int index = Entries()->IndexOf(edAutoEntry->Text());
  if (index >= 0 && Entries()->Strings(index) == edAutoEntry->Text() && lbxAutoEntries->ItemIndex() != index) {
    lbxAutoEntries->SetItemIndex(index);
    pbxPreview->Invalidate();
  }
}

void TqzfmAutoText::EntryKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    // As "&Add" would: an empty text or one already listed is not added.
    if (btnAdd->Enabled()) AddClick(btnAdd);
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  }
}

void TqzfmAutoText::EntryKeyPress(TObject*, WideChar& Key) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) Key = 0;
}

void TqzfmAutoText::EntriesClick(TObject*) {
  const int index = lbxAutoEntries->ItemIndex();
  if (index < 0) return;
  edAutoEntry->SetText(Entries()->Strings(index));
  pbxPreview->Invalidate();
}

void TqzfmAutoText::SetFunctionsEnabled(bool Value) {
  tbFunctions->SetEnabled(Value);
  for (int i = 0; i < tbFunctions->ButtonCount(); ++i) tbFunctions->Buttons(i)->SetEnabled(Value);
}

void TqzfmAutoText::EntriesEnter(TObject*) { SetFunctionsEnabled(true); }
void TqzfmAutoText::EntriesExit(TObject*) { SetFunctionsEnabled(false); }

void TqzfmAutoText::AddClick(TObject*) {
  Entries()->Add(edAutoEntry->Text());
  edAutoEntry->SetText("");
  UpdateControlsState();
  if (edAutoEntry->CanFocus()) edAutoEntry->SetFocus();
}

void TqzfmAutoText::DeleteClick(TObject*) {
  const int index = lbxAutoEntries->ItemIndex();
  if (index < 0) return;
  Entries()->Delete(index);
  const int next = std::min(index, Entries()->Count() - 1);
  lbxAutoEntries->SetItemIndex(next);
  // The edit shows the entry now selected (none: empty), as a combo's edit would.
  edAutoEntry->SetText(next >= 0 ? Entries()->Strings(next) : String());
  pbxPreview->Invalidate();
  UpdateControlsState();
}

void TqzfmAutoText::FunctionClick(TObject* Sender) {
  if (ActiveControl() != edAutoEntry) return;
  const int tag = int(static_cast<TComponent*>(Sender)->Tag());
  if (tag < 0 || tag >= fFunctions->Count()) return;
  edAutoEntry->SetSelText(fFunctions->Strings(tag));
}

void TqzfmAutoText::PreviewPaint(TObject*) { PaintPreview(pbxPreview->Canvas(), pbxPreview->ClientRect()); }

void TqzfmAutoText::PaintPreview(TCanvas* c, TRect r) {
  // With visual styles the frame takes the edits' border colour (the window
  // text colour when the theme has none), without them black.
  TColor frame = clBlack;
  if (IsThemeActive() && IsAppThemed()) {
    frame = clWindowText;
    if (HTHEME theme = OpenThemeData(HandleAllocated() ? Handle() : nullptr, "EDIT")) {
      COLORREF border = 0;
      if (SUCCEEDED(GetThemeColor(theme, 0, 0, TMT_BORDERCOLOR, border))) frame = TColor(border);
      CloseThemeData(theme);
    }
  }
  c->Brush()->SetColor(frame);
  c->FrameRect(r);
  r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  c->Brush()->SetStyle(bsClear);
  const int index = lbxAutoEntries->ItemIndex();
  if (index >= 0) {
    r = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    String left, centre, right;
    SplitAutoHFTextEntry(Entries()->Strings(index), left, centre, right);
    HDC dc = c->Handle();
    const int third = r.Width() / 3;
    if (!left.empty()) {
      TRect part = r;
      DrawText(dc, ExpandHFText(left), part, DT_LEFT | DT_NOPREFIX);
    }
    if (!centre.empty()) {
      TRect part(r.Left + third, r.Top, r.Right - third, r.Bottom);
      DrawText(dc, ExpandHFText(centre), part, DT_CENTER | DT_NOPREFIX);
    }
    if (!right.empty()) {
      TRect part(r.Left + 2 * third, r.Top, r.Right, r.Bottom);
      DrawText(dc, ExpandHFText(right), part, DT_RIGHT | DT_NOPREFIX);
    }
  }
  c->Brush()->SetStyle(bsSolid);
}

bool ShowAutoTextDialog(TStrings* AEntries) {
  if (!AEntries) return false;
  auto dialog = std::make_unique<TqzfmAutoText>(nullptr);
  dialog->SetEntries(AEntries);
  if (!dialog->Execute()) return false;
  AEntries->Assign(dialog->Entries());
  return true;
}

void qzPSfmAutoHFTextFmtInitialization() { ShowAutoTextDialogProc = ShowAutoTextDialog; }

void qzPSfmAutoHFTextFmtFinalization() {
  if (ShowAutoTextDialogProc == ShowAutoTextDialog) ShowAutoTextDialogProc = nullptr;
}
