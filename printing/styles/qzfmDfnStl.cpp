// The define print styles dialog.
#include "printing/styles/qzfmDfnStl.h"

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzPSDlgLayout.h"
#include "printing/styles/qzPgsDlgPageSetup.h"

static const char* const sqzDefinePrintStyles = "Define Print Styles";
static const char* const sqzPrintStyles = "Print &Styles:";
static const char* const sqzEdit = "&Edit...";
static const char* const sqzCopy = "&Copy...";
static const char* const sqzNew = "&New...";
static const char* const sqzResetMenu = "&Reset...";
static const char* const sqzReset = "&Reset";
static const char* const sqzDelete = "&Delete...";
static const char* const sqzClear = "C&lear...";
static const char* const sqzClose = "Close";
static const char* const sqzHelp = "&Help";
static const char* const sqzDeleteQuestion = "Do you want to delete ";
static const char* const sqzClearQuestion = "Do you want to delete all not built-in styles ?";

int qzDefinePrintStylesDlgHelpContext = 0;

namespace {
// The menu's glyphs: edit, copy, delete, new.
TImageList* MakeMenuImages(TComponent* Owner) {
  auto* list = new TImageList(Owner);
  for (int i = 0; i < 4; ++i) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 16, 16));
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(clBtnShadow);
    switch (i) {
      case 0:  // a sheet with a pen
        c->Rectangle(2, 1, 11, 15);
        c->Pen()->SetColor(clNavy);
        c->MoveTo(7, 12);
        c->LineTo(14, 4);
        break;
      case 1:  // two sheets
        c->Rectangle(1, 1, 10, 12);
        c->Rectangle(5, 4, 14, 15);
        break;
      case 2:  // a cross
        c->Pen()->SetColor(clMaroon);
        for (int d = 0; d < 2; ++d) {
          c->MoveTo(3 + d, 3);
          c->LineTo(13 + d, 13);
          c->MoveTo(12 + d, 3);
          c->LineTo(2 + d, 13);
        }
        break;
      default:  // a sheet with a star
        c->Rectangle(2, 1, 12, 15);
        c->Pen()->SetColor(clOlive);
        c->MoveTo(10, 2);
        c->LineTo(15, 7);
        c->MoveTo(15, 2);
        c->LineTo(10, 7);
        break;
    }
    list->AddMasked(&b, clFuchsia);
  }
  return list;
}
}  // namespace

IMPLEMENT_CLASS(TqzfmDefinePrintStyles)

TqzfmDefinePrintStyles::TqzfmDefinePrintStyles(TComponent* AOwner)
    : TCustomqzPSForm(AOwner), fSubscriber(std::make_unique<TqzStyleListChangedSubscriber>()) {
  SetName("fmDefinePrintStyles");
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(360);
  SetClientHeight(260);
  Constraints()->SetMinWidth(290);
  Constraints()->SetMinHeight(220);
  HelpContext = qzDefinePrintStylesDlgHelpContext;
  lblPrintStyles = PlaceControl<TLabel>(this, "lblPrintStyles", 8, 8, 120, 16);
  lbxPrintStyles = PlaceControl<TListBox>(this, "lbxPrintStyles", 8, 26, 248, 226);
  lbxPrintStyles->SetStyle(lbOwnerDrawFixed);
  lbxPrintStyles->SetItemHeight(34);
  lbxPrintStyles->SetAnchors({akLeft, akTop, akRight, akBottom});
  lblPrintStyles->SetFocusControl(lbxPrintStyles);
  btnEdit = PlaceControl<TButton>(this, "btnEdit", 264, 26, 88, 25);
  btnCopy = PlaceControl<TButton>(this, "btnCopy", 264, 56, 88, 25);
  btnReset = PlaceControl<TButton>(this, "btnReset", 264, 86, 88, 25);
  btnClose = PlaceControl<TButton>(this, "btnClose", 264, 196, 88, 25);
  btnClose->SetDefault(true);
  btnClose->SetCancel(true);
  btnClose->SetModalResult(mrOk);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 264, 227, 88, 25);
  for (TButton* b : {btnEdit, btnCopy, btnReset, btnClose, btnHelp}) b->SetAnchors({akTop, akRight});
  for (TButton* b : {btnClose, btnHelp}) b->SetAnchors({akRight, akBottom});

  ilMenu = MakeMenuImages(this);
  pmPrintStyles = new TPopupMenu(this);
  pmPrintStyles->SetName("pmPrintStyles");
  pmPrintStyles->SetImages(ilMenu);
  auto item = [this](const char* name) {
    auto* m = new TMenuItem(pmPrintStyles);
    m->SetName(name);
    pmPrintStyles->Items()->Add(m);
    return m;
  };
  miEdit = item("miEdit");
  miEdit->SetDefault(true);
  miEdit->SetShortCut(ShortCut(VK_RETURN, TShiftState{ssCtrl}));
  miEdit->SetImageIndex(0);
  miLine = item("miLine");
  miLine->SetCaption("-");
  miCopy = item("miCopy");
  miCopy->SetShortCut(ShortCut(VK_INSERT, TShiftState{}));
  miCopy->SetImageIndex(1);
  miReset = item("miReset");
  miClear = item("miClear");
  lbxPrintStyles->SetPopupMenu(pmPrintStyles);
  // The list erases its own background, and its rows (their texts fitted to
  // the width) are all drawn again when it grows or shrinks sideways.
  fPrevListWndProc = lbxPrintStyles->WindowProc;
  lbxPrintStyles->WindowProc = TWndMethod(this, &TqzfmDefinePrintStyles::ListWndProc);
  fPrevListClassStyle = SetClassStyle(lbxPrintStyles->Handle(), GetClassStyle(lbxPrintStyles->Handle()) | CS_HREDRAW);
  PSPopupMenuController()->RegisterControl(lbxPrintStyles);
  LoadStrings();

  fSubscriber->SetOnStyleListChanged(TqzStyleListChangedEvent(this, &TqzfmDefinePrintStyles::StyleListChanged));
  lbxPrintStyles->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::ListClick));
  lbxPrintStyles->SetOnDblClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::EditClick));
  lbxPrintStyles->SetOnDrawItem(TDrawItemEvent(this, &TqzfmDefinePrintStyles::DrawItem));
  btnEdit->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::EditClick));
  miEdit->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::EditClick));
  btnCopy->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::CopyClick));
  miCopy->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::CopyClick));
  btnReset->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::ResetClick));
  miReset->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::ResetClick));
  miClear->SetOnClick(TNotifyEvent(this, &TqzfmDefinePrintStyles::ClearClick));
  pmPrintStyles->SetOnPopup(TNotifyEvent(this, &TqzfmDefinePrintStyles::PopupMenuPopup));
}

TqzfmDefinePrintStyles::~TqzfmDefinePrintStyles() {
  if (PSPopupMenuController()->IsControlRegistered(lbxPrintStyles))
    PSPopupMenuController()->UnregisterControl(lbxPrintStyles);
  lbxPrintStyles->WindowProc = fPrevListWndProc;
  if (lbxPrintStyles->HandleAllocated()) SetClassStyle(lbxPrintStyles->Handle(), fPrevListClassStyle);
}

void TqzfmDefinePrintStyles::ListWndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    FillListBelowLastItem(reinterpret_cast<HDC>(Message.WParam));
    Message.Result = 1;
    return;
  }
  fPrevListWndProc(Message);
}

void TqzfmDefinePrintStyles::FillListBelowLastItem(HDC DC) {
  if (!DC) return;
  const TRect client = lbxPrintStyles->ClientRect();
  TRect below = client;
  if (const int count = lbxPrintStyles->Items()->Count(); count > 0) {
    TRect last;
    lbxPrintStyles->Perform(LB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
    below.Top = last.Bottom;
  }
  if (below.Top < client.Bottom) FillRect(DC, below, GetSysColorBrush(COLOR_WINDOW));
}

HRGN TqzfmDefinePrintStyles::CreateClientRgnOutsideControls() {
  HRGN rgn = CreateRectRgnIndirect(ClientRect());
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    HRGN child = CreateRectRgnIndirect(c->BoundsRect());
    CombineRgn(rgn, rgn, child, RGN_DIFF);
    DeleteObject(child);
  }
  return rgn;
}

void TqzfmDefinePrintStyles::InvalidateOutsideControls() {
  if (!HandleAllocated()) return;
  HRGN rgn = CreateClientRgnOutsideControls();
  InvalidateRgn(Handle(), rgn, true);
  DeleteObject(rgn);
}

void TqzfmDefinePrintStyles::Resize() {
  TCustomqzPSForm::Resize();
  InvalidateOutsideControls();
}

void TqzfmDefinePrintStyles::InitializeFormOptions() { SetShowSizeGrip(true); }

void TqzfmDefinePrintStyles::CreateWnd() {
  TCustomqzPSForm::CreateWnd();
  SetWindowIconFromImageModule(this, fIcon, "IDB_QZPSDEFINESTYLES");
}

void TqzfmDefinePrintStyles::LoadStrings() {
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  SetCaption(res(sqzDefinePrintStyles));
  lblPrintStyles->SetCaption(res(sqzPrintStyles));
  btnEdit->SetCaption(res(sqzEdit));
  btnCopy->SetCaption(res(sqzCopy));
  btnReset->SetCaption(res(sqzResetMenu));
  btnClose->SetCaption(res(sqzClose));
  btnHelp->SetCaption(res(sqzHelp));
  miEdit->SetCaption(res(sqzEdit));
  miCopy->SetCaption(res(sqzCopy));
  miReset->SetCaption(res(sqzResetMenu));
  miClear->SetCaption(res(sqzClear));
}

void TqzfmDefinePrintStyles::SetStyleManager(TqzPrintStyleManager* AManager) {
  if (fStyleManager == AManager) return;
  fStyleManager = AManager;
  if (!fStyleManager) return;
  SetCaption(fStyleManager->Title());
  if (fStyleManager->HelpContext()) HelpContext = fStyleManager->HelpContext();
}

bool TqzfmDefinePrintStyles::Execute() {
  Prepare();
  ShowModal();
  if (fStyleManager && lbxPrintStyles->ItemIndex() >= 0)
    fStyleManager->SetCurrentStyleIndex(lbxPrintStyles->ItemIndex());
  return true;
}

void TqzfmDefinePrintStyles::Prepare() {
  StyleListChanged(fStyleManager);
  const bool help = HelpContext != 0;
  btnHelp->SetVisible(help);
  if (help) {
    TBorderIcons icons = BorderIcons();
    icons.Include(biHelp);
    SetBorderIcons(icons);
  } else {
    btnClose->SetTop(btnHelp->Top());
  }
  fInitialFocusList = true;
  UpdateControlsState();
}

void TqzfmDefinePrintStyles::DoShow() {
  TCustomqzPSForm::DoShow();
  InvalidateOutsideControls();
  if (fInitialFocusList && lbxPrintStyles->CanFocus()) lbxPrintStyles->SetFocus();
  fInitialFocusList = false;
}

void TqzfmDefinePrintStyles::StyleListChanged(TObject* Sender) {
  if (!Sender || Sender != fStyleManager) return;
  RefreshStyles();
  UpdateControlsState();
}

TBaseqzPrintStyle* TqzfmDefinePrintStyles::SelectedStyle() const {
  const int index = lbxPrintStyles->ItemIndex();
  if (!fStyleManager || index < 0 || index >= fStyleManager->Count()) return nullptr;
  return fStyleManager->Styles(index);
}

void TqzfmDefinePrintStyles::RefreshStyles() {
  if (!fStyleManager) return;
  const int selected = lbxPrintStyles->ItemIndex();
  TBaseqzPrintStyle* keep = selected >= 0 ? static_cast<TBaseqzPrintStyle*>(lbxPrintStyles->Items()->Objects(selected))
                                          : fStyleManager->CurrentStyle();
  // The kept style may be gone: it is looked up among the listed styles only.
  if (fStyleManager->IndexOfStyle(keep) < 0) keep = nullptr;
  TStrings* items = lbxPrintStyles->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < fStyleManager->Count(); ++i)
    items->AddObject(fStyleManager->Styles(i)->StyleCaption(), fStyleManager->Styles(i));
  items->EndUpdate();
  if (items->Count() == 0) return;
  const int index = keep ? fStyleManager->IndexOfStyle(keep) : fStyleManager->GetCurrentStyleIndex();
  lbxPrintStyles->SetItemIndex(index);
  ListClick(lbxPrintStyles);
}

void TqzfmDefinePrintStyles::UpdateResetCaption() {
  TBaseqzPrintStyle* style = SelectedStyle();
  if (!style) return;
  const bool builtIn = style->BuiltIn();
  const String caption = LoadLocalizedResString(builtIn ? sqzReset : sqzDelete);
  btnReset->SetCaption(caption);
  miReset->SetCaption(caption);
  miReset->SetShortCut(builtIn ? scNone : ShortCut(VK_DELETE, TShiftState{}));
  miReset->SetImageIndex(builtIn ? -1 : 2);
}

void TqzfmDefinePrintStyles::ListClick(TObject*) {
  UpdateResetCaption();
  UpdateControlsState();
}

void TqzfmDefinePrintStyles::UpdateControlsState() {
  const bool selected = lbxPrintStyles->ItemIndex() >= 0;
  btnEdit->SetEnabled(selected);
  btnReset->SetEnabled(selected);
  const bool empty = lbxPrintStyles->Items()->Count() == 0;
  btnCopy->SetCaption(LoadLocalizedResString(empty ? sqzNew : sqzCopy));
  miCopy->SetImageIndex(empty ? 3 : 1);
}

void TqzfmDefinePrintStyles::PopupMenuPopup(TObject*) {
  const bool selected = lbxPrintStyles->ItemIndex() >= 0;
  miEdit->SetEnabled(selected);
  miReset->SetEnabled(selected);
  miClear->SetEnabled(fStyleManager && fStyleManager->HasNonBuiltInStyles());
  UpdateResetCaption();
  miCopy->SetCaption(btnCopy->Caption());
}

void TqzfmDefinePrintStyles::EditClick(TObject*) {
  TBaseqzPrintStyle* style = SelectedStyle();
  if (!style) return;
  if (style->PageSetup(0, true, true, fPreviewBtnClicked, fPrintBtnClicked)) StyleListChanged(fStyleManager);
  if (fPreviewBtnClicked || fPrintBtnClicked) SetModalResult(mrOk);
}

void TqzfmDefinePrintStyles::CopyClick(TObject*) {
  CloneStyle(lbxPrintStyles->ItemIndex());
  if (fPreviewBtnClicked || fPrintBtnClicked) SetModalResult(mrOk);
  else if (lbxPrintStyles->ItemIndex() >= 0) ListClick(lbxPrintStyles);
}

void TqzfmDefinePrintStyles::CloneStyle(int AIndex) {
  if (!fStyleManager) return;
  TBaseqzPrintStyle* style = fStyleManager->BeginCloneStyle(AIndex);
  if (!style) return;
  bool confirmed = false;
  bool preview = false, print = false;
  // A copy the user keeps: confirmed, or left through Preview or Print (it
  // is listed then and must live on).
  auto kept = [&] { return confirmed || preview || print; };
  try {
    confirmed = style->PageSetup(0, true, true, preview, print);
    fPreviewBtnClicked = preview;
    fPrintBtnClicked = print;
  } catch (...) {
    fStyleManager->EndCloneStyle(style);
    if (!kept()) delete style;
    throw;
  }
  fStyleManager->EndCloneStyle(style);
  if (!kept()) {
    delete style;
    return;
  }
  RefreshStyles();
  const int index = fStyleManager->IndexOfStyle(style);
  if (index >= 0) lbxPrintStyles->SetItemIndex(index);
}

bool TqzfmDefinePrintStyles::Ask(const String& Question) {
  MessageBeep(MB_ICONEXCLAMATION);
  return Application->MessageBox(Question, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void TqzfmDefinePrintStyles::ResetClick(TObject*) {
  TBaseqzPrintStyle* style = SelectedStyle();
  if (!style) return;
  if (style->BuiltIn()) style->RestoreDefaults();
  else if (Ask(LoadLocalizedResString(sqzDeleteQuestion) + "\"" + style->StyleCaption() + "\" ?"))
    delete style;
  UpdateControlsState();
}

void TqzfmDefinePrintStyles::ClearClick(TObject*) {
  if (fStyleManager && Ask(LoadLocalizedResString(sqzClearQuestion))) fStyleManager->DeleteNonBuiltInStyles();
}

void TqzfmDefinePrintStyles::DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  auto* style = static_cast<TBaseqzPrintStyle*>(lbxPrintStyles->Items()->Objects(Index));
  DrawPrintStyleItem(style, lbxPrintStyles, Index, State, Rect, true, false);
  // Below the last row the list shows its window colour.
  if (Index == lbxPrintStyles->Items()->Count() - 1) FillListBelowLastItem(lbxPrintStyles->Canvas()->Handle());
}

void ShowDefinePrintStylesDialog(TqzDefinePrintStylesDlgData& AData) {
  AData.PreviewBtnClicked = AData.PrintBtnClicked = false;
  if (!AData.StyleManager) return;
  auto dialog = std::make_unique<TqzfmDefinePrintStyles>(nullptr);
  dialog->AfterConstruction();
  dialog->SetStyleManager(AData.StyleManager);
  dialog->SetCaption(AData.Title);
  dialog->Execute();
  dialog->SetStyleManager(nullptr);
  AData.PreviewBtnClicked = dialog->PreviewBtnClicked();
  AData.PrintBtnClicked = dialog->PrintBtnClicked();
}

void qzfmDfnStlInitialization() { ShowDefinePrintStylesDialogProc = ShowDefinePrintStylesDialog; }

void qzfmDfnStlFinalization() {
  if (ShowDefinePrintStylesDialogProc == ShowDefinePrintStylesDialog) ShowDefinePrintStylesDialogProc = nullptr;
}
