// The report title dialog.
#include "printing/styles/qzPSfmTtl.h"

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzPSDlgLayout.h"
#include "printing/styles/qzPgsDlgPageSetup.h"

static const char* const sqzTitleCaption = "Report Title";
static const char* const sqzTitleOK = "&OK";
static const char* const sqzTitleCancel = "Cancel";
static const char* const sqzTitleHelp = "&Help";
static const char* const sqzTitleRestoreDefaults = "&Restore Defaults";
static const char* const sqzTitleMode = "&Mode:";
static const char* const sqzTitleModes[] = {"None", "On First Page", "On Every Top Page"};
static const char* const sqzTitleText = "&Text";
static const char* const sqzTitleProperties = "&Properties";
static const char* const sqzTitleColor = "Co&lor:";
static const char* const sqzTitleFont = "Fo&nt...";
static const char* const sqzTitleAdjustOnScale = "&Adjust on Scale";
static const char* const sqzTitleHorizontally = "Hori&zontally";
static const char* const sqzTitleVertically = "&Vertically";
static const char* const sqzTitleAlignX[] = {"Left", "Center", "Right"};
static const char* const sqzTitleAlignY[] = {"Top", "Center", "Bottom"};
static const char* const sqzTitleTransparent = "&Transparent";
static const char* const sqzTitleAlignment = "Alignment";

int qzReportTitleDlgHelpContext = 0;

// The mode combo lists None, On First Page, On Every Top Page.
static const TqzReportTitleMode kModes[] = {tmNone, tmOnFirstPage, tmOnEveryTopPage};

IMPLEMENT_CLASS(TqzfmReportTitleProperties)

TqzfmReportTitleProperties::TqzfmReportTitleProperties(TComponent* AOwner)
    : TCustomqzPSForm(AOwner), fTitle(std::make_unique<TqzReportTitle>()) {
  SetName("fmReportTitleProperties");
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetShowSizeGrip(true);
  SetKeyPreview(true);
  SetClientWidth(400);
  SetClientHeight(470);
  Constraints()->SetMinWidth(400);
  Constraints()->SetMinHeight(470);
  HelpContext = qzReportTitleDlgHelpContext;
  pcMain = PlaceControl<TPageControl>(this, "pcMain", 8, 8, 384, 380);
  tshText = new TTabSheet(this);
  tshText->SetPageControl(pcMain);
  tshProperties = new TTabSheet(this);
  tshProperties->SetPageControl(pcMain);
  // A page not shown yet has no size: it takes the shown page's, so that the
  // right-anchored controls placed on it keep their distance to its edge.
  tshProperties->SetBoundsRect(tshText->BoundsRect());
  memText = PlaceControl<TMemo>(tshText, "memText", 6, 6, 364, 336);
  lblColor = PlaceControl<TLabel>(tshProperties, "lblColor", 8, 184, 80, 16);
  ccbxColor = PlaceControl<TqzPSColorCombo>(tshProperties, "ccbxColor", 96, 180, 160, 22);
  ccbxColor->SetColorTypes(ctPure);
  ccbxColor->SetAutoColor(TColor(0xFFFFFF));
  ccbxColor->SetShowAutoColor(true);
  lblColor->SetFocusControl(ccbxColor);
  // The font section under its image, the alignment section under its label.
  imgFont = PlaceControl<TImage>(tshProperties, "imgFont", 8, 8, 16, 16);
  imgFont->SetTransparent(true);
  {
    TBitmap image;
    try {
      LoadBitmapFromImageModule(&image, "IDB_QZPSFONT");
      imgFont->Picture()->SetGraphic(&image);
    } catch (const EResNotFound&) {
    }
  }
  bvlFont = PlaceControl<TBevel>(tshProperties, "bvlFont", 8, 15, 360, 2);
  edFont = PlaceControl<TEdit>(tshProperties, "edFont", 8, 32, 260, 22);
  edFont->SetReadOnly(true);
  btnFont = PlaceControl<TButton>(tshProperties, "btnFont", 276, 31, 90, 25);
  chbxAdjustOnScale = PlaceControl<TCheckBox>(tshProperties, "chbxAdjustOnScale", 8, 62, 200, 20);
  lblAlignment = PlaceControl<TLabel>(tshProperties, "lblAlignment", 8, 94, 60, 16);
  bvlAlignment = PlaceControl<TBevel>(tshProperties, "bvlAlignment", 8, 101, 360, 2);
  lblAlignHorz = PlaceControl<TLabel>(tshProperties, "lblAlignHorz", 8, 120, 80, 16);
  cbxAlignHorz = PlaceControl<TComboBox>(tshProperties, "cbxAlignHorz", 96, 116, 90, 22);
  lblAlignVert = PlaceControl<TLabel>(tshProperties, "lblAlignVert", 198, 120, 70, 16);
  cbxAlignVert = PlaceControl<TComboBox>(tshProperties, "cbxAlignVert", 276, 116, 90, 22);
  ilAlignments = new TImageList(this);
  for (const char* name : {"IDB_QZPSALIGN_LEFT", "IDB_QZPSALIGN_CENTERX", "IDB_QZPSALIGN_RIGHT", "IDB_QZPSALIGN_TOP",
                           "IDB_QZPSALIGN_CENTERY", "IDB_QZPSALIGN_BOTTOM"}) {
    TBitmap image(16, 16);
    try {
      LoadBitmapFromImageModule(&image, name);
    } catch (const EResNotFound&) {
    }
    ilAlignments->Add(&image, nullptr);
  }
  cbxAlignHorz->SetTag(0);
  cbxAlignVert->SetTag(1);
  for (TComboBox* c : {cbxAlignHorz, cbxAlignVert}) {
    c->SetStyle(csOwnerDrawFixed);
    c->SetItemHeight(18);
    c->SetOnDrawItem(TDrawItemEvent(this, &TqzfmReportTitleProperties::AlignDrawItem));
  }
  tshProperties->SetOnResize(TNotifyEvent(this, &TqzfmReportTitleProperties::PropertiesResize));
  lblAlignHorz->SetFocusControl(cbxAlignHorz);
  lblAlignVert->SetFocusControl(cbxAlignVert);
  chbxTransparent = PlaceControl<TCheckBox>(tshProperties, "chbxTransparent", 8, 152, 200, 20);
  bvlTransparent = PlaceControl<TBevel>(tshProperties, "bvlTransparent", 8, 161, 360, 2);
  ccbxColor->SetTabOrder(chbxTransparent->TabOrder() + 1);
  lblMode = PlaceControl<TLabel>(this, "lblMode", 8, 400, 60, 16);
  cbxMode = PlaceControl<TComboBox>(this, "cbxMode", 76, 396, 180, 22);
  cbxMode->SetStyle(csDropDownList);
  lblMode->SetFocusControl(cbxMode);
  btnRestoreDefaults = PlaceControl<TButton>(this, "btnRestoreDefaults", 8, 436, 120, 25);
  btnOK = PlaceControl<TButton>(this, "btnOK", 156, 436, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 236, 436, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 317, 436, 75, 25);

  // The form grows with the pages; the bottom rows keep to the bottom edge.
  for (TControl* c : std::initializer_list<TControl*>{pcMain, memText})
    c->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  for (TControl* c : std::initializer_list<TControl*>{lblMode, cbxMode, btnRestoreDefaults})
    c->SetAnchors(TAnchors{akLeft, akBottom});
  for (TControl* c : std::initializer_list<TControl*>{btnOK, btnCancel, btnHelp})
    c->SetAnchors(TAnchors{akRight, akBottom});
  edFont->SetAnchors(TAnchors{akLeft, akTop, akRight});
  for (TControl* c : std::initializer_list<TControl*>{bvlFont, bvlAlignment, bvlTransparent})
    c->SetAnchors(TAnchors{akLeft, akTop, akRight});
  btnFont->SetAnchors(TAnchors{akTop, akRight});

  SetCaption(LoadLocalizedResString(sqzTitleCaption));
  btnOK->SetCaption(LoadLocalizedResString(sqzTitleOK));
  btnCancel->SetCaption(LoadLocalizedResString(sqzTitleCancel));
  btnHelp->SetCaption(LoadLocalizedResString(sqzTitleHelp));
  btnRestoreDefaults->SetCaption(LoadLocalizedResString(sqzTitleRestoreDefaults));
  lblMode->SetCaption(LoadLocalizedResString(sqzTitleMode));
  for (const char* const& m : sqzTitleModes) cbxMode->Items()->Add(LoadLocalizedResString(m));
  tshText->SetCaption(LoadLocalizedResString(sqzTitleText));
  tshProperties->SetCaption(LoadLocalizedResString(sqzTitleProperties));
  lblColor->SetCaption(LoadLocalizedResString(sqzTitleColor));
  btnFont->SetCaption(LoadLocalizedResString(sqzTitleFont));
  chbxAdjustOnScale->SetCaption(LoadLocalizedResString(sqzTitleAdjustOnScale));
  lblAlignHorz->SetCaption(LoadLocalizedResString(sqzTitleHorizontally) + ":");
  lblAlignVert->SetCaption(LoadLocalizedResString(sqzTitleVertically) + ":");
  for (const char* const& a : sqzTitleAlignX) cbxAlignHorz->Items()->Add(LoadLocalizedResString(a));
  for (const char* const& a : sqzTitleAlignY) cbxAlignVert->Items()->Add(LoadLocalizedResString(a));
  chbxTransparent->SetCaption(LoadLocalizedResString(sqzTitleTransparent));
  lblAlignment->SetCaption(LoadLocalizedResString(sqzTitleAlignment));

  // Each section's line runs from 10 pixels after its image, label or check
  // box caption to the page's right.
  for (TBevel* b : {bvlFont, bvlAlignment, bvlTransparent}) b->SetShape(bsTopLine);
  const auto bevelAfter = [](int right, TBevel* bevel) {
    const int end = bevel->Left() + bevel->Width();
    bevel->SetLeft(right + 10);
    bevel->SetWidth(std::max(0, end - bevel->Left()));
  };
  bevelAfter(imgFont->Left() + imgFont->Width(), bvlFont);
  PlaceBevelAfterLabel(lblAlignment, bvlAlignment);
  Canvas()->Font()->Assign(Font());
  chbxTransparent->SetWidth(20 + Canvas()->TextWidth(StripHotkey(chbxTransparent->Caption())));
  bevelAfter(chbxTransparent->Left() + chbxTransparent->Width(), bvlTransparent);

  const TNotifyEvent changed(this, &TqzfmReportTitleProperties::Changed);
  memText->SetOnChange(changed);
  for (TComboBox* c : {cbxMode, cbxAlignHorz, cbxAlignVert}) c->SetOnChange(changed);
  ccbxColor->SetOnChange(changed);
  chbxAdjustOnScale->SetOnClick(changed);
  chbxTransparent->SetOnClick(changed);
  btnFont->SetOnClick(TNotifyEvent(this, &TqzfmReportTitleProperties::FontClick));
  btnRestoreDefaults->SetOnClick(TNotifyEvent(this, &TqzfmReportTitleProperties::RestoreDefaultsClick));
  SetOnCloseQuery(TCloseQueryEvent(this, &TqzfmReportTitleProperties::FormCloseQuery));
}

TqzfmReportTitleProperties::~TqzfmReportTitleProperties() = default;

void TqzfmReportTitleProperties::LoadControls() {
  fUpdating = true;
  const TqzReportTitle* t = fTitle.get();
  chbxAdjustOnScale->SetChecked(t->AdjustOnReportScale());
  ccbxColor->SetColorValue(t->Color());
  FontToEdit(t->Font(), edFont);
  for (int i = 0; i < 3; ++i)
    if (kModes[i] == t->Mode()) cbxMode->SetItemIndex(i);
  memText->SetText(t->Text());
  cbxAlignHorz->SetItemIndex(std::min(2, int(t->TextAlignX())));
  cbxAlignVert->SetItemIndex(std::min(2, int(t->TextAlignY())));
  chbxTransparent->SetChecked(t->Transparent());
  fUpdating = false;
  UpdateControlsState();
}

void TqzfmReportTitleProperties::StoreControls() {
  TqzReportTitle* t = fTitle.get();
  t->BeginUpdate();
  t->SetAdjustOnReportScale(chbxAdjustOnScale->Checked());
  t->SetColor(ccbxColor->GetColorValue());
  if (cbxMode->ItemIndex() >= 0) t->SetMode(kModes[cbxMode->ItemIndex()]);
  t->SetText(memText->Text());
  if (cbxAlignHorz->ItemIndex() >= 0) t->SetTextAlignX(TqzTextAlignX(cbxAlignHorz->ItemIndex()));
  if (cbxAlignVert->ItemIndex() >= 0) t->SetTextAlignY(TqzTextAlignY(cbxAlignVert->ItemIndex()));
  t->SetTransparent(chbxTransparent->Checked());
  t->EndUpdate();
}

void TqzfmReportTitleProperties::UpdateControlsState() { ccbxColor->SetEnabled(!chbxTransparent->Checked()); }

void TqzfmReportTitleProperties::Changed(TObject*) {
  if (fUpdating) return;
  UpdateControlsState();
  fModified = true;
}

void TqzfmReportTitleProperties::FontClick(TObject*) {
  TqzPSFontDialog* dialog = PSFontDialog();
  dialog->Font()->Assign(fTitle->Font());
  if (!dialog->Execute()) return;
  fTitle->SetFont(dialog->Font());
  FontToEdit(fTitle->Font(), edFont);
  Changed(btnFont);
}

void TqzfmReportTitleProperties::RestoreDefaultsClick(TObject*) {
  fTitle->RestoreDefaults();
  LoadControls();
  fModified = true;
}

void TqzfmReportTitleProperties::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty() && ActiveControl() == memText) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  TCustomqzPSForm::KeyDown(Key, Shift);
}

void TqzfmReportTitleProperties::AlignDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState) {
  auto* combo = static_cast<TComboBox*>(Control);
  if (Index < 0 || Index >= combo->Items()->Count()) return;
  TCanvas* canvas = combo->Canvas();
  canvas->FillRect(Rect);
  const int image = int(combo->Tag()) * 3 + Index;
  ilAlignments->Draw(canvas, Rect.Left + 1, Rect.Top + 1, image);
  TRect text = Rect;
  text.Left += 1 + ilAlignments->Width() + 3;
  const TBrushStyle saved = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(bsClear);
  DrawText(canvas->Handle(), combo->Items()->Strings(Index), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  canvas->Brush()->SetStyle(saved);
}

// The two alignment combos share the page's width: each half as wide as the
// page less the first one's left, the second placed as far from its label as
// the first, and kept 7 pixels inside the page's right edge.
void TqzfmReportTitleProperties::PropertiesResize(TObject*) {
  const int pageWidth = tshProperties->ClientWidth();
  const int w = pageWidth / 2 - cbxAlignHorz->Left();
  const int gap = cbxAlignHorz->Left() - (lblAlignHorz->Left() + lblAlignHorz->Width());
  cbxAlignHorz->SetWidth(w);
  lblAlignVert->SetLeft(cbxAlignHorz->Left() + cbxAlignHorz->Width() + 12);
  cbxAlignVert->SetLeft(lblAlignVert->Left() + lblAlignVert->Width() + gap);
  if (cbxAlignVert->Left() + cbxAlignVert->Width() > pageWidth - 7)
    cbxAlignVert->SetLeft(pageWidth - 7 - cbxAlignVert->Width());
  cbxAlignVert->SetWidth(w);
}

void TqzfmReportTitleProperties::WndProc(TMessage& Message) {
  TCustomqzPSForm::WndProc(Message);
  if (Message.Msg != CM_DIALOGCHAR) return;
  for (TTabSheet* page : {tshText, tshProperties})
    if (IsAccel(Word(Message.WParam), page->Caption())) {
      pcMain->SetActivePage(page);
      Message.Result = 1;
      return;
    }
}

void TqzfmReportTitleProperties::LoadFromRegistry(const String& Key) {
  TCustomqzPSForm::LoadFromRegistry(Key);
  try {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(Key) && reg.ValueExists("ActivePage")) fActivePage = reg.ReadInteger("ActivePage");
  } catch (const ERegistryException&) {
  }
}

void TqzfmReportTitleProperties::SaveToRegistry(const String& Key) {
  TCustomqzPSForm::SaveToRegistry(Key);
  try {
    TRegistry reg;
    if (reg.OpenKey(Key, true)) reg.WriteInteger("ActivePage", pcMain->ActivePageIndex());
  } catch (const ERegistryException&) {
  }
}

void TqzfmReportTitleProperties::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() == mrOk) StoreControls();
}

bool TqzfmReportTitleProperties::Execute() {
  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);
  LoadControls();
  pcMain->SetActivePageIndex(fActivePage >= 0 && fActivePage < pcMain->PageCount() ? fActivePage : 0);
  fModified = false;
  return ShowModal() == mrOk && fModified;
}

bool ShowReportTitlePropertiesDialog(TqzReportTitle* ATitle) {
  if (!ATitle) return false;
  TqzfmReportTitleProperties dialog(nullptr);
  dialog.Title()->Assign(ATitle);
  if (!dialog.Execute()) return false;
  ATitle->Assign(dialog.Title());
  return true;
}

static bool LinkTitleProperties(TBaseqzReportLink* Link) {
  return Link && ShowReportTitlePropertiesDialog(Link->ReportTitle());
}

void qzPSfmTtlInitialization() { PSInstalledServices().TitlePropertiesDialog = LinkTitleProperties; }

void qzPSfmTtlFinalization() {
  if (PSInstalledServices().TitlePropertiesDialog == LinkTitleProperties)
    PSInstalledServices().TitlePropertiesDialog = nullptr;
}
