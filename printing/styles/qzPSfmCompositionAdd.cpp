// The dialog that adds links to a composition.
#include "printing/styles/qzPSfmCompositionAdd.h"

#include "foundation/kvClasses.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzPSDlgLayout.h"

static const char* const sqzAddItemsCaption = "Add Items to Composition";
static const char* const sqzAddItemsOK = "OK";
static const char* const sqzAddItemsCancel = "Cancel";
static const char* const sqzAddItemsHelp = "&Help";
static const char* const sqzAvailableItems = "A&vailable Items";
static const char* const sqzNoItems = "There are no items in this view";
static const char* const sqzHideIncluded = "Hide Already &Included Items";
static const char* const sqzColumnName = "Name";
static const char* const sqzColumnDescription = "Description";

int qzCompositionAddItemsDlgHelpContext = 0;

std::vector<TBaseqzReportLink*> CompositionCandidateLinks(const TqzCompositionReportLink* AComposition,
                                                          bool AHideIncluded) {
  std::vector<TBaseqzReportLink*> links;
  TCustomqzComponentPrinter* printer = AComposition ? AComposition->ComponentPrinter() : nullptr;
  if (!printer) return links;
  for (int i = 0; i < printer->LinkCount(); ++i) {
    TBaseqzReportLink* link = printer->Links(i);
    if (link->InheritsFrom(TqzCompositionReportLink::StaticClass())) continue;
    if (AHideIncluded && AComposition->Items()->IndexOfLink(link) >= 0) continue;
    links.push_back(link);
  }
  return links;
}

IMPLEMENT_CLASS(TqzfmCompositionAddItems)

TqzfmCompositionAddItems::TqzfmCompositionAddItems(TComponent* AOwner, TqzCompositionReportLink* AComposition,
                                                   Byte AOptions)
    : TCustomqzPSForm(AOwner), fComposition(AComposition), fOptions(AOptions) {
  SetName("fmCompositionAddItems");
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(300);
  Constraints()->SetMinWidth(337);
  Constraints()->SetMinHeight(250);
  HelpContext = qzCompositionAddItemsDlgHelpContext;
  pgctrlItems = PlaceControl<TPageControl>(this, "pgctrlItems", 6, 6, 348, 254);
  tshItems = new TTabSheet(this);
  tshItems->SetName("tshItems");
  tshItems->SetPageControl(pgctrlItems);
  lvItems = PlaceControl<TListView>(tshItems, "lvItems", 6, 6, 328, 186);
  lvItems->SetMultiSelect(true);
  lvItems->SetReadOnly(true);
  lvItems->SetRowSelect(true);
  pnlNoItems = PlaceControl<TPanel>(tshItems, "pnlNoItems", 9, 30, 322, 22);
  pnlNoItems->SetBevelOuter(bvNone);
  pnlNoItems->SetColor(clWindow);
  chbxHideIncludedItems = PlaceControl<TCheckBox>(tshItems, "chbxHideIncludedItems", 6, 198, 300, 20);
  btnOK = PlaceControl<TButton>(this, "btnOK", 118, 268, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 198, 268, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 278, 268, 75, 25);
  BuildColumns();
  PSPopupMenuController()->RegisterControl(lvItems);
  chbxHideIncludedItems->SetOnClick(TNotifyEvent(this, &TqzfmCompositionAddItems::HideIncludedClick));
  lvItems->SetOnDblClick(TNotifyEvent(this, &TqzfmCompositionAddItems::ItemsDblClick));
}

TqzfmCompositionAddItems::~TqzfmCompositionAddItems() {
  if (PSPopupMenuController()->IsControlRegistered(lvItems)) PSPopupMenuController()->UnregisterControl(lvItems);
}

void TqzfmCompositionAddItems::InitializeFormOptions() { SetShowSizeGrip(true); }

void TqzfmCompositionAddItems::WndProc(TMessage& Message) {
  TCustomqzPSForm::WndProc(Message);
  if (Message.Msg == CM_DIALOGCHAR &&
      IsAccel(static_cast<Word>(Message.WParam), tshItems->Caption())) {
    Message.Result = 1;
    if (lvItems->CanFocus()) lvItems->SetFocus();
  }
}

void TqzfmCompositionAddItems::BuildColumns() {
  TListColumns* columns = lvItems->Columns();
  std::vector<int> widths;
  for (int i = 0; i < columns->Count(); ++i) widths.push_back(columns->Items(i)->Width());
  columns->BeginUpdate();
  columns->Clear();
  const int w = lvItems->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL) - 2;
  TListColumn* name = columns->Add();
  name->SetCaption(LoadLocalizedResString(sqzColumnName));
  name->SetWidth(w * 2 / 3);
  if (fOptions & 1) {
    TListColumn* description = columns->Add();
    description->SetCaption(LoadLocalizedResString(sqzColumnDescription));
    description->SetWidth(w / 3);
  }
  for (int i = 0; i < std::min(columns->Count(), int(widths.size())); ++i) columns->Items(i)->SetWidth(widths[i]);
  columns->EndUpdate();
}

void TqzfmCompositionAddItems::Prepare() {
  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);
  chbxHideIncludedItems->SetChecked(fHideIncluded);
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  SetCaption(res(sqzAddItemsCaption));
  btnOK->SetCaption(res(sqzAddItemsOK));
  btnCancel->SetCaption(res(sqzAddItemsCancel));
  btnHelp->SetCaption(res(sqzAddItemsHelp));
  tshItems->SetCaption(res(sqzAvailableItems));
  pnlNoItems->SetCaption(res(sqzNoItems));
  chbxHideIncludedItems->SetCaption(res(sqzHideIncluded));
  BuildColumns();
  RefreshItems();
}

void TqzfmCompositionAddItems::RefreshItems() {
  TList selected;
  GetSelectedLinks(&selected);
  TListItems* items = lvItems->Items();
  items->BeginUpdate();
  items->Clear();
  for (TBaseqzReportLink* link : CompositionCandidateLinks(fComposition, chbxHideIncludedItems->Checked())) {
    TListItem* item = items->Add();
    item->SetCaption(link->Caption());
    item->SetData(link);
    item->SubItems()->Add(link->Description());
    if (selected.IndexOf(link) >= 0) item->SetSelected(true);
  }
  items->EndUpdate();
  const bool empty = items->Count() == 0;
  lvItems->SetViewStyle(empty ? vsList : vsReport);
  lvItems->SetEnabled(!empty);
  lvItems->SetHideSelection(empty);
  pnlNoItems->SetVisible(empty);
  if (!empty && lvItems->SelCount() == 0) items->Item(0)->SetSelected(true);
  // At (3, its height) of the list, inside the list's frame.
  pnlNoItems->SetBounds(lvItems->Left() + 3, lvItems->Top() + pnlNoItems->Height(), lvItems->ClientWidth() - 6,
                        pnlNoItems->Height());
}

void TqzfmCompositionAddItems::GetSelectedLinks(TList* AList) const {
  for (int i = 0; i < lvItems->Items()->Count(); ++i)
    if (TListItem* item = lvItems->Items()->Item(i); item->Selected()) AList->Add(item->Data());
}

bool TqzfmCompositionAddItems::Execute() {
  Prepare();
  return ShowModal() == mrOk && lvItems->SelCount() > 0;
}

void TqzfmCompositionAddItems::HideIncludedClick(TObject*) { RefreshItems(); }

void TqzfmCompositionAddItems::ItemsDblClick(TObject*) {
  if (lvItems->SelCount() == 1) SetModalResult(mrOk);
}

void TqzfmCompositionAddItems::LoadFromRegistry(const String& Key) {
  TCustomqzPSForm::LoadFromRegistry(Key);
  LoadListViewColumnWidths(lvItems, Key);
  try {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(Key) && reg.ValueExists("HideIncludedItems")) fHideIncluded = reg.ReadBool("HideIncludedItems");
  } catch (const Exception&) {
  }
}

void TqzfmCompositionAddItems::SaveToRegistry(const String& Key) {
  TCustomqzPSForm::SaveToRegistry(Key);
  SaveListViewColumnWidths(lvItems, Key);
  try {
    TRegistry reg;
    if (reg.OpenKey(Key, true)) reg.WriteBool("HideIncludedItems", chbxHideIncludedItems->Checked());
  } catch (const Exception&) {
  }
}

bool ShowCompositionAddItemsDialog(TqzCompositionAddItemsDlgData& AData) {
  if (!AData.Composition || !AData.Items) return false;
  auto dialog = std::make_unique<TqzfmCompositionAddItems>(nullptr, AData.Composition, AData.Options);
  dialog->AfterConstruction();
  if (!dialog->Execute()) return false;
  dialog->GetSelectedLinks(AData.Items);
  return true;
}
