// The lookup list controls. The list shows the records of its link's window
// (the link asks the dataset for RowCount buffers); the selected row is the
// one whose key equals KeyValue, so scrolling moves the dataset's cursor but
// never the selection.
#include "platform/db/DBCtrls.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TDBLookupControl)
IMPLEMENT_CLASS(TDBLookupListBox)
IMPLEMENT_CLASS(TPopupDataList)

namespace {

// Keys that cannot be compared (a text against a number field, say) differ.
bool SameKey(const Variant& A, const Variant& B) {
  try {
    return VarSameValue(A, B);
  } catch (const Exception&) {
    return false;
  }
}

constexpr NativeUInt kTrackTimer = 1;
constexpr UINT kTrackInterval = 100;

}  // namespace

// ---------------------------------------------------------------------------
// TDBLookupControl
// ---------------------------------------------------------------------------

class TDBLookupControl::TListLink : public TDataLink {
 public:
  explicit TListLink(TDBLookupControl* Control) : fControl(Control) {}
  void Detach() { fControl = nullptr; }

 protected:
  void ActiveChanged() override {
    if (fControl) fControl->ListLinkActiveChanged();
  }
  void LayoutChanged() override { ActiveChanged(); }
  void DataSetChanged() override {
    if (fControl) fControl->ListLinkDataChanged();
  }

 private:
  TDBLookupControl* fControl;
};

TDBLookupControl::TDBLookupControl(TComponent* AOwner)
    : TCustomControl(AOwner), fListLink(std::make_unique<TListLink>(this)) {}

TDBLookupControl::~TDBLookupControl() {
  fListLink->Detach();
  if (TDataSource* source = fListLink->DataSource()) source->RemoveFreeNotification(this);
  fListLink.reset();
}

TDataLink* TDBLookupControl::ListLink() const { return fListLink.get(); }

TDataSource* TDBLookupControl::ListSource() const { return fListLink->DataSource(); }

TDataSet* TDBLookupControl::ListDataSet() const { return fListLink->DataSet(); }

void TDBLookupControl::SetListSource(TDataSource* Value) {
  TDataSource* old = fListLink->DataSource();
  if (old == Value) return;
  if (old) old->RemoveFreeNotification(this);
  if (Value) Value->FreeNotification(this);
  fListLink->SetDataSource(Value);
}

void TDBLookupControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && fListLink && AComponent == fListLink->DataSource()) SetListSource(nullptr);
}

void TDBLookupControl::SetKeyField(const String& Value) {
  if (fKeyFieldName == Value) return;
  fKeyFieldName = Value;
  ListLinkActiveChanged();
}

void TDBLookupControl::SetListField(const String& Value) {
  if (fListFieldName == Value) return;
  fListFieldName = Value;
  ListLinkActiveChanged();
}

void TDBLookupControl::SetKeyValue(const Variant& Value) {
  if (SameKey(fKeyValue, Value)) return;
  fKeyValue = Value;
  KeyValueChanged();
}

void TDBLookupControl::ResolveFields() {
  fListActive = false;
  fKeyFields.clear();
  fListFields.clear();
  TDataSet* ds = fListLink->DataSet();
  if (!fListLink->Active() || !ds || fKeyFieldName.empty()) return;
  std::vector<TField*> keys = ds->GetFieldList(fKeyFieldName);
  std::vector<TField*> shown = fListFieldName.empty() ? keys : ds->GetFieldList(fListFieldName);
  if (keys.empty() || shown.empty()) return;
  fKeyFields = std::move(keys);
  fListFields = std::move(shown);
  fListActive = true;
}

void TDBLookupControl::ListLinkActiveChanged() {
  try {
    ResolveFields();
  } catch (...) {
    fKeyFields.clear();
    fListFields.clear();
    fListActive = false;
    throw;
  }
}

Variant TDBLookupControl::CurrentKey() const {
  if (!fListActive) return Variant::Null();
  if (fKeyFields.size() == 1) return fKeyFields.front()->AsVariant();
  return fListLink->DataSet()->FieldValues(fKeyFieldName);
}

bool TDBLookupControl::LocateKey() {
  if (!fListActive || VarIsNull(fKeyValue) || VarIsEmpty(fKeyValue)) return false;
  try {
    return fListLink->DataSet()->Locate(fKeyFieldName, fKeyValue, 0);
  } catch (const Exception&) {
    return false;
  }
}

void TDBLookupControl::SelectCurrent() {
  const Variant key = CurrentKey();
  if (SameKey(key, fKeyValue)) return;
  fKeyValue = key;
  Invalidate();
  Click();
}

// ---------------------------------------------------------------------------
// TDBLookupListBox
// ---------------------------------------------------------------------------

TDBLookupListBox::TDBLookupListBox(TComponent* AOwner) : TDBLookupControl(AOwner) {
  // OnClick tells a choice of the user, not every release of the button; double
  // clicks are told from the press.
  SetControlStyle((ControlStyle() + TControlStyle{csOpaque, csDoubleClicks}) - TControlStyle{csClickEvents});
  SetTabStop(true);
  SetColor(clWindow);
  SetWidth(121);
  SetRowCount(7);
}

TDBLookupListBox::~TDBLookupListBox() {
  if (fTimerRunning && HandleAllocated()) KillTimer(Handle(), kTrackTimer);
}

int TDBLookupListBox::ItemHeight() const {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TTextMetric tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

int TDBLookupListBox::GetBorderSize() { return fBorderStyle == bsSingle ? 2 * GetSystemMetrics(SM_CYEDGE) : 0; }

void TDBLookupListBox::SetRowCount(int Value) {
  Value = std::clamp(Value, 1, 100);
  SetHeight(Value * ItemHeight() + GetBorderSize());
}

void TDBLookupListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const int rows = std::max(1, (AHeight - GetBorderSize()) / ItemHeight());
  const bool rowsChanged = rows != fRowCount;
  fRowCount = rows;
  ListLink()->SetBufferCount(rows);
  TDBLookupControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (rowsChanged) ListLinkDataChanged();
}

void TDBLookupListBox::SetBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  SetRowCount(fRowCount);
}

void TDBLookupListBox::FontChanged() {
  TDBLookupControl::FontChanged();
  SetRowCount(fRowCount);
}

void TDBLookupListBox::CreateParams(TCreateParams& Params) {
  TDBLookupControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDBLookupListBox::CreateHandleDone() {
  TDBLookupControl::CreateHandleDone();
  UpdateScrollBar();
}

void TDBLookupListBox::ListLinkActiveChanged() {
  TDBLookupControl::ListLinkActiveChanged();
  if (ListActive() && !SameKey(CurrentKey(), KeyValue()) && !LocateKey()) ListDataSet()->First();
  ListLinkDataChanged();
}

void TDBLookupListBox::ListLinkDataChanged() {
  UpdateScrollBar();
  Invalidate();
}

void TDBLookupListBox::KeyValueChanged() {
  if (ListActive() && !SameKey(CurrentKey(), KeyValue()) && !LocateKey()) ListDataSet()->First();
  Invalidate();
}

String TDBLookupListBox::RowText(int Row) const {
  TDataLink* link = ListLink();
  if (!ListActive() || Row < 0 || Row >= link->RecordCount()) return String();
  const int saved = link->ActiveRecord();
  link->SetActiveRecord(Row);
  String text = DisplayField()->DisplayText();
  link->SetActiveRecord(saved);
  return text;
}

int TDBLookupListBox::SelectedRow() const {
  TDataLink* link = ListLink();
  if (!ListActive() || VarIsNull(KeyValue())) return -1;
  const int saved = link->ActiveRecord();
  int found = -1;
  for (int row = 0; row < link->RecordCount() && found < 0; ++row) {
    link->SetActiveRecord(row);
    if (SameKey(CurrentKey(), KeyValue())) found = row;
  }
  link->SetActiveRecord(saved);
  return found;
}

void TDBLookupListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const int h = ItemHeight();
  const TRect client = ClientRect();
  const int shown = ListActive() ? ListLink()->RecordCount() : 0;
  const int selected = SelectedRow();
  for (int row = 0; row < shown; ++row) {
    const TRect r(0, row * h, client.Right, row * h + h);
    const bool isSelected = row == selected;
    c->Brush()->SetColor(isSelected ? clHighlight : Color());
    c->Font()->SetColor(!Enabled() ? clGrayText : isSelected ? clHighlightText : Font()->Color());
    c->TextRect(r, r.Left + 2, r.Top, RowText(row));
    if (isSelected && Focused()) c->DrawFocusRect(r);
  }
  const int used = shown * h;
  if (used < client.Bottom) {
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(0, used, client.Right, client.Bottom));
  }
}

void TDBLookupListBox::ScrollRows(int Rows) {
  if (!ListActive() || Rows == 0) return;
  TDataLink* link = ListLink();
  // Putting the cursor just outside the window pulls the window along by that much.
  if (Rows < 0)
    ListDataSet()->MoveBy(-link->ActiveRecord() + Rows);
  else
    ListDataSet()->MoveBy(link->RecordCount() - 1 - link->ActiveRecord() + Rows);
}

void TDBLookupListBox::HandleScroll(Word Code, int TrackPos) {
  if (!ListActive()) return;
  TDataSet* ds = ListDataSet();
  const int page = std::max(1, fRowCount - 1);
  const bool counted = ds->RecordCount() >= 0 && ds->RecNo() > 0;
  switch (Code) {
    case SB_LINEUP: ScrollRows(-1); break;
    case SB_LINEDOWN: ScrollRows(1); break;
    case SB_PAGEUP: ScrollRows(-page); break;
    case SB_PAGEDOWN: ScrollRows(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (counted) {
        // From the first record, going RowCount - 1 past the wanted top leaves it at the top.
        ds->First();
        ds->MoveBy(TrackPos + fRowCount - 1);
      } else if (TrackPos <= 0) {
        ds->First();
      } else if (TrackPos >= 4) {
        ds->Last();
      } else if (TrackPos != 2) {
        ScrollRows(TrackPos < 2 ? -page : page);
      }
      break;
    default: break;
  }
}

void TDBLookupListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 0;
  si.nPage = 0;
  si.nPos = 0;
  if (ListActive()) {
    TDataSet* ds = ListDataSet();
    const int count = ds->RecordCount();
    const int recNo = ds->RecNo();
    if (count >= 0 && recNo > 0) {
      si.nMax = std::max(0, count - 1);
      si.nPage = static_cast<UINT>(fRowCount);
      si.nPos = recNo - 1 - ListLink()->ActiveRecord();
    } else if (!(ds->Bof() && ds->Eof())) {
      // Without record numbers the bar tells only: at the start, somewhere, at the end.
      si.nMax = 4;
      si.nPage = 1;
      si.nPos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
    }
  }
  SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TDBLookupListBox::KeyDown(Word& Key, TShiftState Shift) {
  TDBLookupControl::KeyDown(Key, Shift);
  if (!ListActive() || Key == 0) return;
  TDataSet* ds = ListDataSet();
  int delta = 0;
  switch (Key) {
    case VK_UP: delta = -1; break;
    case VK_DOWN: delta = 1; break;
    case VK_PRIOR: delta = -std::max(1, fRowCount - 1); break;
    case VK_NEXT: delta = std::max(1, fRowCount - 1); break;
    case VK_HOME: ds->First(); break;
    case VK_END: ds->Last(); break;
    default: return;
  }
  if (delta != 0) {
    if (SameKey(CurrentKey(), KeyValue()) || LocateKey())
      ds->MoveBy(delta);
    else
      ds->First();
  }
  SelectCurrent();
  Key = 0;
}

void TDBLookupListBox::SelectItemAt(int Y) {
  if (!ListActive()) return;
  TDataLink* link = ListLink();
  const int shown = link->RecordCount();
  if (shown == 0) return;
  Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
  const int row = std::min(Y / ItemHeight(), shown - 1);
  const int delta = row - link->ActiveRecord();
  if (delta != 0) ListDataSet()->MoveBy(delta);
  SelectCurrent();
}

void TDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (!IsPopup() && !Focused() && CanFocus()) SetFocus();
    if (Shift.Contains(ssDouble)) {
      DblClick();
    } else {
      fTracking = true;
      fMouseY = Y;
      if (HandleAllocated()) {
        SetTimer(Handle(), kTrackTimer, kTrackInterval);
        fTimerRunning = true;
      }
      SelectItemAt(Y);
    }
  }
  TDBLookupControl::MouseDown(Button, Shift, X, Y);
}

void TDBLookupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (fTracking) {
    fMouseY = Y;
    SelectItemAt(Y);
  }
  TDBLookupControl::MouseMove(Shift, X, Y);
}

void TDBLookupListBox::TrackScroll() {
  if (!fTracking) return;
  if (fMouseY < 0)
    ScrollRows(-1);
  else if (fMouseY >= ClientHeight())
    ScrollRows(1);
  else
    return;
  SelectItemAt(fMouseY);
}

void TDBLookupListBox::StopTracking() {
  if (!fTracking) return;
  fTracking = false;
  if (fTimerRunning && HandleAllocated()) KillTimer(Handle(), kTrackTimer);
  fTimerRunning = false;
}

bool TDBLookupListBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!TDBLookupControl::DoMouseWheelDown(Shift, MousePos)) ScrollRows(1);
  return true;
}

bool TDBLookupListBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!TDBLookupControl::DoMouseWheelUp(Shift, MousePos)) ScrollRows(-1);
  return true;
}

void TDBLookupListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_VSCROLL: {
      const Word code = LOWORD(Message.WParam);
      int pos = HIWORD(Message.WParam);
      if (code == SB_THUMBTRACK && HandleAllocated()) {
        TScrollInfo si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(Handle(), SB_VERT, si)) pos = si.nTrackPos;
      }
      HandleScroll(code, pos);
      return;
    }
    case WM_TIMER:
      if (Message.WParam == kTrackTimer) {
        TrackScroll();
        return;
      }
      break;
    case WM_LBUTTONUP:
      // Before the platform's handling: releasing the capture there ends the tracking.
      if (fTracking) {
        StopTracking();
        SelectItemAt(GET_Y_LPARAM(Message.LParam));
      }
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: StopTracking(); break;
    default: break;
  }
  TDBLookupControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TPopupDataList
// ---------------------------------------------------------------------------

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBox(AOwner) {
  SetTabStop(false);
  SetVisible(false);
  SetRowCount(RowCount());
}

void TPopupDataList::CreateParams(TCreateParams& Params) {
  TDBLookupListBox::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER | (Params.Style & WS_VSCROLL);
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClassStyle = CS_SAVEBITS;
}

int TPopupDataList::GetBorderSize() { return 2 * GetSystemMetrics(SM_CYBORDER); }

void TPopupDataList::WndProc(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TDBLookupListBox::WndProc(Message);
}
