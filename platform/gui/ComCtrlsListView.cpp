// The report-style list view: a header of columns over rows of items, with its
// own painting, selection by keys and mouse, a vertical scroll bar, caption
// editing in place, and sorting that takes any compare answers.
#include "platform/gui/ComCtrls.h"

#include <algorithm>

#include "platform/gui/ComCtrls_p.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TListColumn)
IMPLEMENT_CLASS(TListColumns)
IMPLEMENT_CLASS(TListItem)
IMPLEMENT_CLASS(TListItems)
IMPLEMENT_CLASS(TCustomListView)
IMPLEMENT_CLASS(TListView)

namespace {

// A stable merge sort that needs no strict weak order from Compare (any answers
// give some order, never a fault).
template <class T, class C>
void StableSortBy(std::vector<T>& V, C Compare) {
  if (V.size() < 2) return;
  std::vector<T> buffer(V.size());
  for (size_t width = 1; width < V.size(); width *= 2) {
    for (size_t lo = 0; lo < V.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, V.size()), hi = std::min(lo + 2 * width, V.size());
      size_t a = lo, b = mid, o = lo;
      while (a < mid && b < hi) buffer[o++] = Compare(V[b], V[a]) < 0 ? V[b++] : V[a++];
      while (a < mid) buffer[o++] = V[a++];
      while (b < hi) buffer[o++] = V[b++];
    }
    V.swap(buffer);
  }
}

constexpr int kCellPadding = 6;

}  // namespace

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

void TListColumn::SetCaption(const String& Value) {
  fCaption = Value;
  Changed(false);
}

void TListColumn::SetWidth(int Value) {
  fWidth = std::max(0, Value);
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  fAlignment = Value;
  Changed(false);
}

void TListColumn::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TListColumn*>(Source)) {
    fCaption = c->fCaption;
    fWidth = c->fWidth;
    fAlignment = c->fAlignment;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

TListColumns::TListColumns(TCustomListView* Owner) : TCollection(TListColumn::StaticClass()), fOwner(Owner) {}

void TListColumns::Update(TCollectionItem*) { fOwner->Changed(); }

TPersistent* TListColumns::GetOwner() const { return fOwner; }

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TListItem::TListItem(TListItems* Owner) : fOwner(Owner), fSubItems(std::make_unique<TStringList>()) {
  static_cast<TStringList*>(fSubItems.get())->SetOnChange(TNotifyEvent(this, &TListItem::SubItemsChanged));
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return fOwner->Owner(); }

void TListItem::SubItemsChanged(TObject*) { ListView()->ItemChanged(this, ctText); }

void TListItem::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  fCaption = Value;
  ListView()->ItemChanged(this, ctText);
}

void TListItem::SetImageIndex(int Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  ListView()->ItemChanged(this, ctImage);
}

void TListItem::SetSelected(bool Value) {
  if (fSelected == Value) return;
  if (Value && !ListView()->MultiSelect()) ListView()->ClearSelection();
  fSelected = Value;
  ListView()->ItemSelected(this, Value);
}

bool TListItem::Focused() const { return ListView()->ItemFocused() == this; }

void TListItem::SetFocused(bool Value) {
  if (Value) ListView()->SetItemFocused(this);
  else if (Focused()) ListView()->SetItemFocused(nullptr);
}

int TListItem::Index() const { return fOwner->IndexOf(this); }

void TListItem::Delete() { fOwner->Delete(Index()); }

void TListItem::MakeVisible(bool) { ListView()->MakeVisible(Index()); }

TRect TListItem::DisplayRect() {
  TCustomListView* v = ListView();
  const int row = Index() - v->fTop;
  const int top = v->HeaderHeight() + row * v->RowHeight();
  return TRect(0, top, v->ClientWidth(), top + v->RowHeight());
}

bool TListItem::EditCaption() { return ListView()->StartEdit(this); }

TListItems::TListItems(TCustomListView* Owner) : fOwner(Owner) {}

TListItems::~TListItems() {
  for (TListItem* i : fItems) delete i;
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  Index = std::clamp(Index, 0, Count());
  auto* item = new TListItem(this);
  fItems.insert(fItems.begin() + Index, item);
  fOwner->Changed();
  return item;
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  TListItem* item = fItems[static_cast<size_t>(Index)];
  fOwner->ItemDeleting(item);
  fItems.erase(fItems.begin() + Index);
  delete item;
  fOwner->Changed();
}

void TListItems::Clear() {
  BeginUpdate();
  try {
    while (!fItems.empty()) Delete(Count() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TListItems::IndexOf(const TListItem* Value) const {
  auto it = std::find(fItems.begin(), fItems.end(), Value);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TListItems::BeginUpdate() { ++fUpdateCount; }

void TListItems::EndUpdate() {
  if (fUpdateCount > 0 && --fUpdateCount == 0) fOwner->Changed();
}

// ---------------------------------------------------------------------------
// TCustomListView
// ---------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner), fColumns(std::make_unique<TListColumns>(this)),
      fItems(std::make_unique<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
}

TCustomListView::~TCustomListView() {
  Destroying();
  delete fEditor;
  fEditor = nullptr;
  delete fGarbage;
  fItems.reset();
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::CreateHandleDone() {
  TCustomControl::CreateHandleDone();
  UpdateScrollBar();
}

void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  RecreateWnd();
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (fSmallImages) fSmallImages->RemoveFreeNotification(this);
  fSmallImages = Value;
  if (fSmallImages) fSmallImages->FreeNotification(this);
  Changed();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fSmallImages) fSmallImages = nullptr;
}

void TCustomListView::SetMultiSelect(bool Value) {
  fMultiSelect = Value;
  if (!Value) {
    TListItem* keep = Selected();
    for (TListItem* i : fItems->fItems)
      if (i != keep && i->fSelected) i->SetSelected(false);
  }
}

void TCustomListView::SetRowSelect(bool Value) {
  fRowSelect = Value;
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  fHideSelection = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  fShowColumnHeaders = Value;
  Changed();
}

int TCustomListView::HeaderHeight() {
  if (!fShowColumnHeaders) return 0;
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("Wg") + 6;
}

int TCustomListView::RowHeight() {
  Canvas()->Font()->Assign(Font());
  int h = Canvas()->TextHeight("Wg") + 3;
  if (fSmallImages) h = std::max(h, fSmallImages->Height() + 1);
  return h;
}

int TCustomListView::VisibleRowCount() {
  return std::max(1, (ClientHeight() - HeaderHeight()) / std::max(1, RowHeight()));
}

void TCustomListView::Changed() {
  if (!fItems || fItems->fUpdateCount > 0) return;
  fTop = std::clamp(fTop, 0, std::max(0, fItems->Count() - 1));
  UpdateScrollBar();
  Invalidate();
}

void TCustomListView::Resize() {
  TCustomControl::Resize();
  Changed();
}

void TCustomListView::ItemChanged(TListItem* Item, TItemChange Change) {
  Changed();
  if (fItems->fUpdateCount == 0)
    if (auto handler = fOnChange) handler(this, Item, Change);
}

void TCustomListView::ItemSelected(TListItem* Item, bool Selected) {
  Invalidate();
  if (auto handler = fOnSelectItem) handler(this, Item, Selected);
  if (auto handler = fOnChange) handler(this, Item, ctState);
}

void TCustomListView::ItemDeleting(TListItem* Item) {
  if (Item == fEditItem) EndEdit(false);
  if (auto handler = fOnDeletion) handler(this, Item);
  if (fFocused == Item) fFocused = nullptr;
}

TListItem* TCustomListView::Selected() const {
  for (TListItem* i : fItems->fItems)
    if (i->fSelected) return i;
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
  ClearSelection();
  if (!Value) return;
  Value->SetSelected(true);
  SetItemFocused(Value);
}

int TCustomListView::SelCount() const {
  return static_cast<int>(std::count_if(fItems->fItems.begin(), fItems->fItems.end(),
                                        [](TListItem* i) { return i->fSelected; }));
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  if (fFocused == Value) return;
  fFocused = Value;
  if (Value) fAnchor = Value->Index();
  Invalidate();
}

void TCustomListView::SelectAll() {
  if (!fMultiSelect) return;
  for (TListItem* i : fItems->fItems) i->SetSelected(true);
}

void TCustomListView::ClearSelection() {
  for (TListItem* i : fItems->fItems)
    if (i->fSelected) {
      i->fSelected = false;
      ItemSelected(i, false);
    }
}

TListItem* TCustomListView::TopItem() const {
  return fTop < fItems->Count() ? fItems->Item(fTop) : nullptr;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) {
  if (Y < HeaderHeight() || X < 0) return nullptr;
  const int index = fTop + (Y - HeaderHeight()) / RowHeight();
  if (index >= fItems->Count()) return nullptr;
  // Without RowSelect only the first column's cell is the item.
  if (!fRowSelect && X >= ColumnRight(0)) return nullptr;
  return fItems->Item(index);
}

TListItem* TCustomListView::FindData(int StartIndex, void* Value, bool Inclusive, bool Wrap) const {
  const int n = fItems->Count();
  for (int k = Inclusive ? 0 : 1; k < (Wrap ? n + (Inclusive ? 0 : 1) : n); ++k) {
    const int i = StartIndex + k;
    if (!Wrap && i >= n) break;
    TListItem* item = fItems->Item(((i % n) + n) % n);
    if (item->Data() == Value) return item;
  }
  return nullptr;
}

TListItem* TCustomListView::FindCaption(int StartIndex, const String& Value, bool Partial, bool Inclusive,
                                        bool Wrap) const {
  const int n = fItems->Count();
  for (int k = Inclusive ? 0 : 1; k < (Wrap ? n + (Inclusive ? 0 : 1) : n); ++k) {
    const int i = StartIndex + k;
    if (!Wrap && i >= n) break;
    TListItem* item = fItems->Item(((i % n) + n) % n);
    const String& c = item->Caption();
    if (Partial ? AnsiCompareText(c.substr(0, Value.size()), Value) == 0 : AnsiCompareText(c, Value) == 0) return item;
  }
  return nullptr;
}

bool TCustomListView::AlphaSort() {
  return CustomSort(nullptr, 0);
}

bool TCustomListView::CustomSort(const TLVCompare& Compare, int Data) {
  auto compare = [&](TListItem* a, TListItem* b) {
    if (Compare) return Compare(a, b, Data);
    if (auto handler = fOnCompare) {
      int r = 0;
      handler(this, a, b, Data, r);
      return r;
    }
    return AnsiCompareText(a->Caption(), b->Caption());
  };
  StableSortBy(fItems->fItems, compare);
  Changed();
  return true;
}

int TCustomListView::ColumnRight(int Column) const {
  int x = 0;
  for (int i = 0; i <= Column && i < fColumns->Count(); ++i) x += fColumns->Items(i)->Width();
  return x;
}

int TCustomListView::ColumnAt(int X) const {
  int x = 0;
  for (int i = 0; i < fColumns->Count(); ++i) {
    x += fColumns->Items(i)->Width();
    if (X < x) return i;
  }
  return -1;
}

void TCustomListView::UpdateScrollBar() {
  if (!HandleAllocated() || !fItems) return;
  TScrollInfo si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, fItems->Count() - 1);
  si.nPage = static_cast<UINT>(VisibleRowCount());
  si.nPos = fTop;
  SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TCustomListView::ScrollTo(int Top) {
  Top = std::clamp(Top, 0, std::max(0, fItems->Count() - VisibleRowCount()));
  if (Top == fTop) return;
  fTop = Top;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListView::MakeVisible(int Index) {
  if (Index < fTop) ScrollTo(Index);
  else if (Index >= fTop + VisibleRowCount()) ScrollTo(Index - VisibleRowCount() + 1);
}

void TCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_VSCROLL: {
      switch (LOWORD(static_cast<NativeUInt>(Message.WParam))) {
        case SB_LINEUP: ScrollTo(fTop - 1); break;
        case SB_LINEDOWN: ScrollTo(fTop + 1); break;
        case SB_PAGEUP: ScrollTo(fTop - VisibleRowCount()); break;
        case SB_PAGEDOWN: ScrollTo(fTop + VisibleRowCount()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(HIWORD(static_cast<NativeUInt>(Message.WParam))); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(fItems->Count()); break;
        default: break;
      }
      Message.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<Smallint>(HIWORD(static_cast<NativeUInt>(Message.WParam)));
      ScrollTo(fTop - delta / 120 * 3);
      Message.Result = 1;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// Selection as the user makes it: a plain move selects only the new item,
// Ctrl moves the focus alone, Shift selects from the anchor to it.
void TCustomListView::FocusIndex(int Index, TShiftState Shift) {
  if (fItems->Count() == 0) return;
  Index = std::clamp(Index, 0, fItems->Count() - 1);
  TListItem* item = fItems->Item(Index);
  const int anchor = fAnchor < 0 ? Index : std::min(fAnchor, fItems->Count() - 1);
  if (fMultiSelect && Shift.Contains(ssShift)) {
    const int lo = std::min(anchor, Index), hi = std::max(anchor, Index);
    for (int i = 0; i < fItems->Count(); ++i) fItems->Item(i)->SetSelected(i >= lo && i <= hi);
    fFocused = item;
  } else if (fMultiSelect && Shift.Contains(ssCtrl)) {
    fFocused = item;
    fAnchor = Index;
  } else {
    for (TListItem* i : fItems->fItems)
      if (i != item && i->fSelected) i->SetSelected(false);
    item->SetSelected(true);
    fFocused = item;
    fAnchor = Index;
  }
  MakeVisible(Index);
  Invalidate();
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int current = fFocused ? fFocused->Index() : -1;
  switch (Key) {
    case VK_UP: FocusIndex(current - 1, Shift); break;
    case VK_DOWN: FocusIndex(current + 1, Shift); break;
    case VK_HOME: FocusIndex(0, Shift); break;
    case VK_END: FocusIndex(fItems->Count() - 1, Shift); break;
    case VK_PRIOR: FocusIndex(current - VisibleRowCount() + 1, Shift); break;
    case VK_NEXT: FocusIndex(current + VisibleRowCount() - 1, Shift); break;
    case VK_SPACE:
      if (fMultiSelect && Shift.Contains(ssCtrl) && fFocused) fFocused->SetSelected(!fFocused->Selected());
      break;
    case 'A':
      if (Shift.Contains(ssCtrl)) SelectAll();
      return;
    case VK_F2:
      if (fFocused) StartEdit(fFocused);
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (fShowColumnHeaders && Y >= 0 && Y < HeaderHeight() && Button == mbLeft) {
    // Near a column's right edge the press sizes the column; elsewhere it presses the header button.
    for (int i = 0; i < fColumns->Count(); ++i)
      if (std::abs(X - ColumnRight(i)) <= 3) {
        fSizingColumn = i;
        fSizingStart = X - fColumns->Items(i)->Width();
        SetMouseCapture(true);
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
      }
    fPressedColumn = ColumnAt(X);
    Invalidate();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft || Button == mbRight) {
    const int index = fTop + (Y - HeaderHeight()) / std::max(1, RowHeight());
    TListItem* item = GetItemAt(X, Y);
    if (item) {
      if (fMultiSelect && Shift.Contains(ssCtrl) && Button == mbLeft) {
        item->SetSelected(!item->Selected());
        fFocused = item;
        fAnchor = index;
        Invalidate();
      } else if (!(Button == mbRight && item->Selected())) {
        FocusIndex(index, Button == mbLeft ? Shift : TShiftState{});
      }
    } else if (Button == mbLeft && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
      ClearSelection();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::MouseMove(TShiftState Shift, int X, int Y) {
  if (fSizingColumn >= 0) fColumns->Items(fSizingColumn)->SetWidth(X - fSizingStart);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (fSizingColumn >= 0) {
    fSizingColumn = -1;
    SetMouseCapture(false);
  } else if (fPressedColumn >= 0) {
    const int column = fPressedColumn;
    fPressedColumn = -1;
    Invalidate();
    if (Y >= 0 && Y < HeaderHeight() && ColumnAt(X) == column) ColClick(fColumns->Items(column));
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListView::DblClick() { TCustomControl::DblClick(); }

void TCustomListView::ColClick(TListColumn* Column) {
  if (auto handler = fOnColumnClick) handler(this, Column);
}

bool TCustomListView::CanEdit(TListItem* Item) {
  bool allow = !fReadOnly;
  if (allow)
    if (auto handler = fOnEditing) handler(this, Item, allow);
  return allow;
}

void TCustomListView::Edit(TListItem* Item, String& S) {
  if (auto handler = fOnEdited) handler(this, Item, S);
}

bool TCustomListView::IsEditing() const { return fEditor != nullptr; }

bool TCustomListView::StartEdit(TListItem* Item) {
  if (!Item || fEditor || !CanEdit(Item)) return false;
  MakeVisible(Item->Index());
  TWeakRef<TCustomListView> alive(this);
  fEditItem = Item;
  fEditor = new TInplaceLabelEdit(this, [this, alive](bool Accept) {
    if (alive.Alive()) EndEdit(Accept);
  });
  TRect r = Item->DisplayRect();
  const int image = fSmallImages ? fSmallImages->Width() + 2 : 0;
  const int left = r.Left + 2 + image;
  fEditor->Begin(TRect(left, r.Top, left + std::max(40, ColumnRight(0) - image - 2), r.Bottom), Item->Caption(),
                 CanFocus());
  return true;
}

void TCustomListView::EndEdit(bool Accept) {
  TInplaceLabelEdit* editor = fEditor;
  TListItem* item = fEditItem;
  if (!editor) return;
  fEditor = nullptr;
  fEditItem = nullptr;
  String text = editor->Retire(Accept, this, fGarbage);
  if (Accept && item && fItems->IndexOf(item) >= 0) {
    Edit(item, text);
    item->SetCaption(text);
  }
}

void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  const int header = HeaderHeight();
  const int row = RowHeight();
  SetBkMode(dc, TRANSPARENT);
  if (header > 0) {
    int x = 0;
    for (int i = 0; i < fColumns->Count(); ++i) {
      TListColumn* col = fColumns->Items(i);
      TRect r(x, 0, x + col->Width(), header);
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(r);
      TRect e = r;
      DrawEdge(dc, e, i == fPressedColumn ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
      TRect t(r.Left + kCellPadding, r.Top, r.Right - kCellPadding, r.Bottom);
      if (i == fPressedColumn) OffsetRect(t, 1, 1);
      SetTextColor(dc, ColorToRGB(clBtnText));
      SetBkMode(dc, TRANSPARENT);  // the fills before set the brush's opaque background
      const UINT align = col->Alignment() == taRightJustify ? DT_RIGHT : col->Alignment() == taCenter ? DT_CENTER : DT_LEFT;
      DrawText(dc, col->Caption(), t, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      x = r.Right;
    }
    if (x < client.Right) {
      TRect rest(x, 0, client.Right, header);
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(rest);
      DrawEdge(dc, rest, EDGE_RAISED, BF_RECT);
    }
  }
  const bool showSelection = Focused() || !fHideSelection;
  for (int i = fTop; i < fItems->Count(); ++i) {
    const int y = header + (i - fTop) * row;
    if (y >= client.Bottom) break;
    TListItem* item = fItems->Item(i);
    const bool selected = item->Selected() && showSelection;
    int x = 0;
    const int columns = std::max(1, fColumns->Count());
    for (int k = 0; k < columns; ++k) {
      const int w = fColumns->Count() ? fColumns->Items(k)->Width() : client.Width();
      TRect cell(x, y, x + w, y + row);
      x += w;
      int textLeft = cell.Left + (k == 0 ? 2 : kCellPadding);
      if (k == 0 && fSmallImages) {
        if (item->ImageIndex() >= 0 && item->ImageIndex() < fSmallImages->Count())
          fSmallImages->Draw(c, cell.Left + 2, y + (row - fSmallImages->Height()) / 2, item->ImageIndex());
        textLeft += fSmallImages->Width() + 2;
      }
      const String text = k == 0 ? item->Caption()
                                 : (k - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(k - 1) : String());
      TRect t(textLeft, y, cell.Right - 2, y + row);
      const bool highlight = selected && (fRowSelect || k == 0);
      if (highlight) {
        TRect h = fRowSelect ? TRect(cell.Left, y, cell.Right, y + row) : t;
        if (!fRowSelect) {
          TRect calc = t;
          DrawText(dc, text, calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
          h = TRect(t.Left - 1, y, std::min(t.Right, calc.Right + 2), y + row);
        }
        c->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
        c->FillRect(h);
      }
      SetTextColor(dc, ColorToRGB(highlight && Focused() ? clHighlightText : Font()->Color()));
      SetBkMode(dc, TRANSPARENT);
      const TAlignment a = fColumns->Count() ? fColumns->Items(k)->Alignment() : taLeftJustify;
      const UINT align = a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
      DrawText(dc, text, t, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (item == fFocused && Focused()) {
      TRect f(fRowSelect ? 0 : 2, y, fRowSelect ? x : ColumnRight(0), y + row);
      c->DrawFocusRect(f);
    }
  }
}
