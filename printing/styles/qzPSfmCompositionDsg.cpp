// The composition designer.
#include "printing/styles/qzPSfmCompositionDsg.h"

#include <algorithm>

#include "foundation/kvClasses.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzPSfmCompositionAdd.h"

static const char* const sqzItems = "&Items";
static const char* const sqzNoItems = "There are no items in this view";
static const char* const sqzDesign = "D&esign...";
static const char* const sqzAdd = "&Add";
static const char* const sqzDelete = "&Delete...";
static const char* const sqzRename = "Rena&me";
static const char* const sqzSelectAll = "&Select All";
static const char* const sqzMoveUp = "Move &Up";
static const char* const sqzMoveDown = "Move Dow&n";
static const char* const sqzClose = "Close";
static const char* const sqzHelp = "&Help";
static const char* const sqzColumnName = "Name";
static const char* const sqzColumnDescription = "Description";
static const char* const sqzDeleteItems = "Do you want to delete next items: %s ?";

IMPLEMENT_CLASS(TqzfmCompositionDesignWindow)

namespace {
// The menu's glyphs: design, add, delete, up, down.
TImageList* MakeItemImages(TComponent* Owner) {
  auto* list = new TImageList(Owner);
  for (int i = 0; i < 5; ++i) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 16, 16));
    c->Pen()->SetColor(i == 2 ? clMaroon : clNavy);
    c->Brush()->SetColor(clWindow);
    switch (i) {
      case 0: c->Rectangle(2, 2, 14, 14); break;
      case 1:
        c->MoveTo(8, 3), c->LineTo(8, 14);
        c->MoveTo(3, 8), c->LineTo(14, 8);
        break;
      case 2:
        c->MoveTo(3, 3), c->LineTo(13, 13);
        c->MoveTo(12, 3), c->LineTo(2, 13);
        break;
      default:
        for (int k = 0; k < 5; ++k) {
          const int y = i == 3 ? 5 + k : 10 - k;
          c->MoveTo(8 - k, y), c->LineTo(9 + k, y);
        }
        break;
    }
    list->AddMasked(&b, clFuchsia);
  }
  return list;
}
}  // namespace

int qzCompositionDesignWindowHelpContext = 0;

TqzfmCompositionDesignWindow::TqzfmCompositionDesignWindow(TComponent* AOwner)
    : TAbstractqzReportLinkDesignWindow(AOwner) {
  SetName("fmCompositionDesignWindow");
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(462);
  SetClientHeight(300);
  Constraints()->SetMinWidth(462);
  Constraints()->SetMinHeight(278);
  HelpContext = qzCompositionDesignWindowHelpContext;
  pgctrlItems = PlaceControl<TPageControl>(this, "pgctrlItems", 6, 6, 450, 250);
  tshItems = new TTabSheet(this);
  tshItems->SetName("tshItems");
  tshItems->SetPageControl(pgctrlItems);
  lvItems = PlaceControl<TListView>(tshItems, "lvItems", 6, 6, 330, 210);
  lvItems->SetMultiSelect(true);
  lvItems->SetRowSelect(true);
  lvItems->SetDragMode(dmAutomatic);
  pnlNoItems = PlaceControl<TPanel>(tshItems, "pnlNoItems", 9, 90, 324, 22);
  pnlNoItems->SetBevelOuter(bvNone);
  pnlNoItems->SetColor(clWindow);
  btnAdd = PlaceControl<TButton>(tshItems, "btnAdd", 344, 6, 92, 25);
  btnDelete = PlaceControl<TButton>(tshItems, "btnDelete", 344, 36, 92, 25);
  btnDesign = PlaceControl<TButton>(tshItems, "btnDesign", 344, 76, 92, 25);
  btnMoveUp = PlaceControl<TButton>(tshItems, "btnMoveUp", 344, 116, 92, 25);
  btnMoveDown = PlaceControl<TButton>(tshItems, "btnMoveDown", 344, 146, 92, 25);
  btnClose = PlaceControl<TButton>(this, "btnClose", 300, 262, 75, 25);
  btnClose->SetModalResult(mrOk);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 381, 262, 75, 25);

  ilItems = MakeItemImages(this);
  pmItems = new TPopupMenu(this);
  pmItems->SetName("pmItems");
  pmItems->SetImages(ilItems);
  auto item = [this](const char* name, TShortCut shortcut, int image, void (TqzfmCompositionDesignWindow::*click)(TObject*)) {
    auto* m = new TMenuItem(pmItems);
    m->SetName(name);
    m->SetShortCut(shortcut);
    m->SetImageIndex(image);
    m->SetOnClick(TNotifyEvent(this, click));
    pmItems->Items()->Add(m);
    return m;
  };
  miAdd = item("miAdd", ShortCut(VK_INSERT, {}), 1, &TqzfmCompositionDesignWindow::AddClick);
  miDelete = item("miDelete", ShortCut(VK_DELETE, {}), 2, &TqzfmCompositionDesignWindow::DeleteClick);
  miRename = item("miRename", ShortCut(VK_F2, {}), -1, &TqzfmCompositionDesignWindow::RenameClick);
  miSelectAll = item("miSelectAll", ShortCut('A', {ssCtrl}), -1, &TqzfmCompositionDesignWindow::SelectAllClick);
  miDesign = item("miDesign", ShortCut(VK_RETURN, {ssCtrl}), 0, &TqzfmCompositionDesignWindow::DesignClick);
  miDesign->SetDefault(true);
  miMoveUp = item("miMoveUp", ShortCut(VK_UP, {ssCtrl}), 3, &TqzfmCompositionDesignWindow::MoveUpClick);
  miMoveDown = item("miMoveDown", ShortCut(VK_DOWN, {ssCtrl}), 4, &TqzfmCompositionDesignWindow::MoveDownClick);
  lvItems->SetPopupMenu(pmItems);
  pmItems->SetOnPopup(TNotifyEvent(this, &TqzfmCompositionDesignWindow::PopupMenuPopup));
  PSPopupMenuController()->RegisterControl(lvItems);

  btnAdd->SetOnClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::AddClick));
  btnDelete->SetOnClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::DeleteClick));
  btnDesign->SetOnClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::DesignClick));
  btnMoveUp->SetOnClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::MoveUpClick));
  btnMoveDown->SetOnClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::MoveDownClick));
  lvItems->SetOnDblClick(TNotifyEvent(this, &TqzfmCompositionDesignWindow::DesignClick));
  lvItems->SetOnChange(TLVChangeEvent(this, &TqzfmCompositionDesignWindow::ItemsChange));
  lvItems->SetOnEditing(TLVEditingEvent(this, &TqzfmCompositionDesignWindow::ItemsEditing));
  lvItems->SetOnEdited(TLVEditedEvent(this, &TqzfmCompositionDesignWindow::ItemsEdited));
  lvItems->SetOnStartDrag(TStartDragEvent(this, &TqzfmCompositionDesignWindow::ItemsStartDrag));
  lvItems->SetOnDragOver(TDragOverEvent(this, &TqzfmCompositionDesignWindow::ItemsDragOver));
  lvItems->SetOnDragDrop(TDragDropEvent(this, &TqzfmCompositionDesignWindow::ItemsDragDrop));
  SetOnCloseQuery(TCloseQueryEvent(this, &TqzfmCompositionDesignWindow::FormCloseQuery));
  fItemsWndProc = lvItems->WindowProc;
  lvItems->WindowProc = TWndMethod(this, &TqzfmCompositionDesignWindow::ItemsWndProc);
}

TqzfmCompositionDesignWindow::~TqzfmCompositionDesignWindow() {
  lvItems->WindowProc = fItemsWndProc;
  if (PSPopupMenuController()->IsControlRegistered(lvItems)) PSPopupMenuController()->UnregisterControl(lvItems);
}

void TqzfmCompositionDesignWindow::InitializeFormOptions() { SetShowSizeGrip(true); }

void TqzfmCompositionDesignWindow::WndProc(TMessage& Message) {
  TAbstractqzReportLinkDesignWindow::WndProc(Message);
  if (Message.Msg == CM_DIALOGCHAR &&
      IsAccel(static_cast<Word>(Message.WParam), tshItems->Caption())) {
    Message.Result = 1;
    if (lvItems->CanFocus()) lvItems->SetFocus();
  }
}

TqzCompositionReportLink* TqzfmCompositionDesignWindow::Composition() const {
  return dynamic_cast<TqzCompositionReportLink*>(ReportLink());
}

void TqzfmCompositionDesignWindow::LoadStrings() {
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  tshItems->SetCaption(res(sqzItems));
  pnlNoItems->SetCaption(res(sqzNoItems));
  btnDesign->SetCaption(res(sqzDesign));
  btnAdd->SetCaption(AppendEllipsis(res(sqzAdd)));
  btnDelete->SetCaption(res(sqzDelete));
  btnMoveUp->SetCaption(res(sqzMoveUp));
  btnMoveDown->SetCaption(res(sqzMoveDown));
  btnClose->SetCaption(res(sqzClose));
  btnHelp->SetCaption(res(sqzHelp));
  miDesign->SetCaption(res(sqzDesign));
  miAdd->SetCaption(AppendEllipsis(res(sqzAdd)));
  miDelete->SetCaption(res(sqzDelete));
  miRename->SetCaption(res(sqzRename));
  miSelectAll->SetCaption(res(sqzSelectAll));
  miMoveUp->SetCaption(res(sqzMoveUp));
  miMoveDown->SetCaption(res(sqzMoveDown));
}

void TqzfmCompositionDesignWindow::BuildColumns() {
  TListColumns* columns = lvItems->Columns();
  columns->BeginUpdate();
  columns->Clear();
  const int w = lvItems->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL);
  TListColumn* name = columns->Add();
  name->SetCaption(LoadLocalizedResString(sqzColumnName));
  name->SetWidth(w * 2 / 3 - 3);
  if (Composition() && Composition()->DesignerOptions().Contains(coShowDescription)) {
    TListColumn* description = columns->Add();
    description->SetCaption(LoadLocalizedResString(sqzColumnDescription));
    description->SetWidth(w / 3 - 3);
  }
  columns->EndUpdate();
}

void TqzfmCompositionDesignWindow::Initialize() {
  TAbstractqzReportLinkDesignWindow::Initialize();
  const bool help = HelpContext != 0;
  btnHelp->SetVisible(help);
  if (!help) btnClose->SetLeft(btnHelp->Left());
  BuildColumns();
  RefreshItems();
  const TRect client = lvItems->ClientRect();
  pnlNoItems->SetBounds(lvItems->Left() + 3, lvItems->Top() + (client.Height() - pnlNoItems->Height()) / 2,
                        client.Width() - 6, pnlNoItems->Height());
}

TqzCompositionLinkItem* TqzfmCompositionDesignWindow::RowItem(int Row) const {
  if (Row < 0 || Row >= lvItems->Items()->Count()) return nullptr;
  return static_cast<TqzCompositionLinkItem*>(lvItems->Items()->Item(Row)->Data());
}

void TqzfmCompositionDesignWindow::RefreshItems() {
  TqzCompositionReportLink* composition = Composition();
  if (!composition) return;
  fUpdating = true;
  TList selected;
  SaveListViewSelection(lvItems, &selected);
  TListItems* items = lvItems->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < composition->Items()->Count(); ++i) {
    TqzCompositionLinkItem* linkItem = composition->Items()->GetItem(i);
    if (!linkItem->ReportLink()) continue;
    TListItem* row = items->Add();
    row->SetCaption(linkItem->ReportLink()->Caption());
    row->SetData(linkItem);
    row->SubItems()->Add(linkItem->ReportLink()->Description());
  }
  RestoreListViewSelection(lvItems, &selected);
  items->EndUpdate();
  const bool empty = items->Count() == 0;
  lvItems->SetViewStyle(empty ? vsList : vsReport);
  lvItems->SetHideSelection(empty);
  if (!empty && lvItems->SelCount() == 0) items->Item(0)->SetSelected(true);
  fUpdating = false;
  UpdateControlsState();
  lvItems->Invalidate();
}

bool TqzfmCompositionDesignWindow::ItemMayChange(const TqzCompositionLinkItem* Item) const {
  return IsDesigning() || !Item->BuiltIn();
}

bool TqzfmCompositionDesignWindow::CanAdd() const {
  return Composition() && Composition()->DesignerOptions().Contains(coCanEdit);
}

bool TqzfmCompositionDesignWindow::CanDelete() const {
  if (lvItems->IsEditing() || !CanAdd() || lvItems->SelCount() == 0) return false;
  for (int i = 0; i < lvItems->Items()->Count(); ++i)
    if (lvItems->Items()->Item(i)->Selected() && ItemMayChange(RowItem(i))) return true;
  return false;
}

bool TqzfmCompositionDesignWindow::CanDesign() const {
  if (lvItems->SelCount() != 1) return false;
  TqzCompositionLinkItem* item = RowItem(lvItems->Selected()->Index());
  return item && item->ReportLink() && item->ReportLink()->IsDesignerAvailable();
}

bool TqzfmCompositionDesignWindow::CanRename() const {
  if (lvItems->SelCount() != 1) return false;
  TqzCompositionLinkItem* item = RowItem(lvItems->Selected()->Index());
  return item && ItemMayChange(item);
}

bool TqzfmCompositionDesignWindow::CanSelectAll() const {
  return lvItems->Items()->Count() > 0 && lvItems->SelCount() < lvItems->Items()->Count();
}

bool TqzfmCompositionDesignWindow::CanMoveUp() const {
  if (!CanAdd()) return false;
  // Some selected row has an unselected row above it.
  int firstUnselected = -1;
  for (int i = 0; i < lvItems->Items()->Count() && firstUnselected < 0; ++i)
    if (!lvItems->Items()->Item(i)->Selected()) firstUnselected = i;
  return firstUnselected >= 0 && firstUnselected < lvItems->SelCount();
}

bool TqzfmCompositionDesignWindow::CanMoveDown() const {
  if (!CanAdd()) return false;
  int atBottom = 0;
  for (int i = lvItems->Items()->Count() - 1; i >= 0 && lvItems->Items()->Item(i)->Selected(); --i) ++atBottom;
  return atBottom < lvItems->SelCount();
}

void TqzfmCompositionDesignWindow::UpdateControlsState() {
  if (!lvItems) return;
  pnlNoItems->SetVisible(lvItems->Items()->Count() == 0);
  btnDesign->SetEnabled(CanDesign());
  btnAdd->SetEnabled(CanAdd());
  btnDelete->SetEnabled(CanDelete());
  btnMoveUp->SetEnabled(CanMoveUp());
  btnMoveDown->SetEnabled(CanMoveDown());
}

void TqzfmCompositionDesignWindow::PopupMenuPopup(TObject*) {
  miDesign->SetEnabled(CanDesign());
  miAdd->SetEnabled(CanAdd());
  miDelete->SetEnabled(CanDelete());
  miRename->SetEnabled(CanRename());
  miSelectAll->SetEnabled(CanSelectAll());
  miMoveUp->SetEnabled(CanMoveUp());
  miMoveDown->SetEnabled(CanMoveDown());
}

void TqzfmCompositionDesignWindow::ItemsChange(TObject*, TListItem*, TItemChange Change) {
  if (Change == ctState && !fUpdating) UpdateControlsState();
}

void TqzfmCompositionDesignWindow::AddClick(TObject*) {
  if (!CanAdd()) return;
  TqzCompositionReportLink* composition = Composition();
  TList links;
  TqzCompositionAddItemsDlgData data;
  data.Composition = composition;
  data.Items = &links;
  data.Options = composition->DesignerOptions().Contains(coShowDescription) ? 1 : 0;
  if (!ShowCompositionAddItemsDialog(data)) return;
  SetModified(true);
  const bool bracket = links.Count() > 1;
  if (bracket) composition->Items()->BeginUpdate();
  try {
    for (int i = 0; i < links.Count(); ++i) composition->Items()->AddLink(static_cast<TBaseqzReportLink*>(links[i]));
  } catch (...) {
    if (bracket) composition->Items()->EndUpdate();
    throw;
  }
  if (bracket) composition->Items()->EndUpdate();
  RefreshItems();
}

void TqzfmCompositionDesignWindow::DeleteClick(TObject*) {
  if (!CanDelete()) return;
  std::vector<TqzCompositionLinkItem*> doomed;
  String names;
  for (int i = 0; i < lvItems->Items()->Count(); ++i) {
    TListItem* row = lvItems->Items()->Item(i);
    if (!row->Selected() || !ItemMayChange(RowItem(i))) continue;
    doomed.push_back(RowItem(i));
    if (!names.empty()) names += ", ";
    names += "\"" + row->Caption() + "\"";
  }
  if (doomed.empty() || !MessageQuestion(Format(LoadLocalizedResString(sqzDeleteItems), {names}))) return;
  TqzCompositionLinkItems* items = Composition()->Items();
  const bool bracket = lvItems->SelCount() > 1;
  if (bracket) items->BeginUpdate();
  for (TqzCompositionLinkItem* item : doomed) delete item;
  if (bracket) items->EndUpdate();
  RefreshItems();
  SetModified(true);
}

void TqzfmCompositionDesignWindow::DesignClick(TObject*) {
  if (!CanDesign()) return;
  if (RowItem(lvItems->Selected()->Index())->ReportLink()->DesignReport()) SetModified(true);
  else UpdateControlsState();
}

void TqzfmCompositionDesignWindow::RenameClick(TObject*) {
  if (!CanRename()) return;
  lvItems->Selected()->EditCaption();
  GiveMenuBack();  // sees the editor (an edit started by the list's own keys is seen by its window procedure)
}

void TqzfmCompositionDesignWindow::SelectAllClick(TObject*) {
  fUpdating = true;
  lvItems->Items()->BeginUpdate();
  lvItems->SelectAll();
  lvItems->Items()->EndUpdate();
  fUpdating = false;
  UpdateControlsState();
}

void TqzfmCompositionDesignWindow::MoveUpClick(TObject*) {
  if (CanMoveUp()) MoveSelection(-1);
}

void TqzfmCompositionDesignWindow::MoveDownClick(TObject*) {
  if (CanMoveDown()) MoveSelection(1);
}

// Rows are the items that have a link, in collection order; items without one
// keep their places. Each selected row moves by the distance, stopped by the
// first or last row and by a selected row stopped before it, and the rows'
// items are then put back into the places rows hold in the collection.
void TqzfmCompositionDesignWindow::MoveSelection(int ADistance) {
  TqzCompositionReportLink* composition = Composition();
  if (!composition || ADistance == 0) return;
  const int rows = lvItems->Items()->Count();
  std::vector<TqzCompositionLinkItem*> order;
  std::vector<char> selected;
  for (int i = 0; i < rows; ++i) {
    order.push_back(RowItem(i));
    selected.push_back(lvItems->Items()->Item(i)->Selected());
  }
  const int step = ADistance < 0 ? -1 : 1;
  for (int n = 0; n < std::abs(ADistance); ++n) {
    // From the top when moving up, from the bottom when moving down.
    for (int k = 0; k < rows; ++k) {
      const int i = step < 0 ? k : rows - 1 - k;
      const int j = i + step;
      if (!selected[size_t(i)] || j < 0 || j >= rows || selected[size_t(j)]) continue;
      std::swap(order[size_t(i)], order[size_t(j)]);
      std::swap(selected[size_t(i)], selected[size_t(j)]);
    }
  }
  TqzCompositionLinkItems* items = composition->Items();
  std::vector<TqzCompositionLinkItem*> final;
  size_t next = 0;
  for (int i = 0; i < items->Count(); ++i)
    final.push_back(items->GetItem(i)->ReportLink() ? order[next++] : items->GetItem(i));
  items->BeginUpdate();
  for (size_t i = 0; i < final.size(); ++i) final[i]->SetIndex(int(i));
  items->EndUpdate();
  RefreshItems();
  SetModified(true);
}

void TqzfmCompositionDesignWindow::ItemsWndProc(TMessage& Message) {
  GiveMenuBack();
  fItemsWndProc(Message);
  GiveMenuBack();
}

void TqzfmCompositionDesignWindow::GiveMenuBack() {
  // Taken when the edit is allowed, before the editor exists: it comes back
  // only after the editor was seen and has gone.
  if (fMenuState == TMenuState::Taken && lvItems->IsEditing()) fMenuState = TMenuState::Editing;
  if (fMenuState != TMenuState::Editing || lvItems->IsEditing()) return;
  fMenuState = TMenuState::Kept;
  lvItems->SetPopupMenu(pmItems);
}

void TqzfmCompositionDesignWindow::ItemsEditing(TObject*, TListItem* Item, bool& AllowEdit) {
  TqzCompositionLinkItem* item = Item ? RowItem(Item->Index()) : nullptr;
  AllowEdit = item && ItemMayChange(item);
  // While a caption is edited the list has no popup menu.
  if (AllowEdit) {
    lvItems->SetPopupMenu(nullptr);
    fMenuState = TMenuState::Taken;
  }
}

void TqzfmCompositionDesignWindow::ItemsEdited(TObject*, TListItem* Item, String& S) {
  TqzCompositionLinkItem* item = Item ? RowItem(Item->Index()) : nullptr;
  if (!item || !item->ReportLink()) return;
  item->ReportLink()->SetCaption(S);
  SetModified(true);
}

void TqzfmCompositionDesignWindow::ItemsStartDrag(TObject*, TDragObject*&) { fDropTarget = -1; }

void TqzfmCompositionDesignWindow::ItemsDragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
  TListItem* row = lvItems->GetItemAt(X, Y);
  fDropTarget = row ? row->Index() : -1;
  Accept = Source == lvItems && row && row != lvItems->Selected();
}

void TqzfmCompositionDesignWindow::ItemsDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (Source != lvItems || !lvItems->Selected() || !CanAdd()) return;
  TListItem* row = lvItems->GetItemAt(X, Y);
  if (!row) return;
  MoveSelection(row->Index() - lvItems->Selected()->Index());
  fDropTarget = -1;
}

void TqzfmCompositionDesignWindow::FormCloseQuery(TObject*, bool& CanClose) {
  if (lvItems->IsEditing()) CanClose = false;
}

void TqzfmCompositionDesignWindow::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_ESCAPE || Key == VK_RETURN) && Shift.Empty() && !lvItems->IsEditing()) {
    Key = 0;
    SetModalResult(mrOk);
    return;
  }
  TAbstractqzReportLinkDesignWindow::KeyDown(Key, Shift);
}

void TqzfmCompositionDesignWindow::LoadFromRegistry(const String& Key) {
  TAbstractqzReportLinkDesignWindow::LoadFromRegistry(Key);
  LoadListViewColumnWidths(lvItems, Key);
}

void TqzfmCompositionDesignWindow::SaveToRegistry(const String& Key) {
  TAbstractqzReportLinkDesignWindow::SaveToRegistry(Key);
  SaveListViewColumnWidths(lvItems, Key);
}

void qzPSfmCompositionDsgInitialization() {
  RegisterReportLink(TqzCompositionReportLink::StaticClass(), nullptr, TqzfmCompositionDesignWindow::StaticClass());
}

void qzPSfmCompositionDsgFinalization() {
  UnregisterReportLink(TqzCompositionReportLink::StaticClass(), nullptr, TqzfmCompositionDesignWindow::StaticClass());
}
