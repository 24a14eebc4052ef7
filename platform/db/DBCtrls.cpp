// The lookup list controls. The list shows the records of its link's window
// (the link asks the dataset for RowCount buffers); the selected row is the
// one whose key equals KeyValue, so scrolling moves the dataset's cursor but
// never the selection.
#include "platform/db/DBCtrls.h"

#include <algorithm>

#include "platform/db/DBConsts.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TDBLookupControl)
IMPLEMENT_CLASS(TDBMemo)
IMPLEMENT_CLASS(TDBNavigator)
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
    return fListLink->DataSet()->Locate(fKeyFieldName, fKeyValue, {});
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

// ---------------------------------------------------------------------------
// TDBMemo
// ---------------------------------------------------------------------------

class TDBMemo::TMemoLink : public TFieldDataLink {
 public:
  explicit TMemoLink(TDBMemo* Memo) : fMemo(Memo) {
    SetControl(Memo);
    SetOnDataChange(TNotifyEvent(this, &TMemoLink::OnData));
    SetOnEditingChange(TNotifyEvent(this, &TMemoLink::OnEditing));
    SetOnUpdateData(TNotifyEvent(this, &TMemoLink::OnUpdate));
    SetOnActiveChange(TNotifyEvent(this, &TMemoLink::OnData));
  }
  void Detach() { fMemo = nullptr; }

 private:
  void OnData(TObject*) {
    if (fMemo) fMemo->DataChange();
  }
  void OnEditing(TObject*) {
    if (fMemo) fMemo->EditingChange();
  }
  void OnUpdate(TObject*) {
    if (fMemo) fMemo->UpdateData();
  }
  TDBMemo* fMemo;
};

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), fDataLink(std::make_unique<TMemoLink>(this)) {
  SetScrollBars(ssVertical);
  UpdateReadOnly();
}

TDBMemo::~TDBMemo() {
  static_cast<TMemoLink*>(fDataLink.get())->Detach();
  if (TDataSource* source = fDataLink->DataSource()) source->RemoveFreeNotification(this);
  fDataLink.reset();
}

const String& TDBMemo::DataField() const { return fDataLink->FieldName(); }

void TDBMemo::SetDataField(const String& Value) { fDataLink->SetFieldName(Value); }

TDataSource* TDBMemo::DataSource() const { return fDataLink->DataSource(); }

void TDBMemo::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = fDataLink->DataSource()) old->RemoveFreeNotification(this);
  fDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

TField* TDBMemo::Field() const { return fDataLink->Field(); }

void TDBMemo::SetReadOnly(bool Value) {
  fReadOnly = Value;
  fDataLink->SetReadOnly(Value);
  UpdateReadOnly();
}

void TDBMemo::SetAutoDisplay(bool Value) {
  if (fAutoDisplay == Value) return;
  fAutoDisplay = Value;
  if (Value) LoadMemo();
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && fDataLink && AComponent == fDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBMemo::UpdateReadOnly() {
  // A field nobody may write shows its value but takes no change.
  TCustomMemo::SetReadOnly(fReadOnly || !fDataLink->Field() || !fDataLink->CanModify());
}

void TDBMemo::ShowValue(const String& Text) {
  fShowing = true;
  try {
    SetText(Text);
  } catch (...) {
    fShowing = false;
    throw;
  }
  fShowing = false;
  SetModified(false);
}

void TDBMemo::LoadMemo() {
  TField* field = fDataLink->Field();
  if (fMemoLoaded || !field || !field->IsBlob()) return;
  ShowValue(field->AsString());
  fMemoLoaded = true;
}

void TDBMemo::DataChange() {
  UpdateReadOnly();
  TField* field = fDataLink->Field();
  if (!field) {
    fMemoLoaded = false;
    ShowValue(String());
    return;
  }
  if (field->IsBlob()) {
    if (fAutoDisplay || (fDataLink->Editing() && fMemoLoaded)) {
      fMemoLoaded = false;
      LoadMemo();
    } else {
      ShowValue("(" + field->DisplayLabel() + ")");
      fMemoLoaded = false;
    }
    return;
  }
  ShowValue(Focused() && fDataLink->CanModify() ? field->Text() : field->DisplayText());
  fMemoLoaded = true;
}

void TDBMemo::EditingChange() { UpdateReadOnly(); }

void TDBMemo::UpdateData() {
  TField* field = fDataLink->Field();
  if (!field) return;
  if (field->IsBlob()) field->SetAsString(Text());
  else field->SetText(Text());
}

bool TDBMemo::CanChangeText(const String& NewText) {
  if (fShowing) return true;
  // Typing into a memo that shows only the label loads the value first.
  if (!fMemoLoaded) return false;
  return fDataLink->Edit() && TCustomMemo::CanChangeText(NewText);
}

void TDBMemo::Change() {
  if (!fShowing && fMemoLoaded) fDataLink->Modified();
  TCustomMemo::Change();
}

void TDBMemo::KeyPress(WideChar& Key) {
  TCustomMemo::KeyPress(Key);
  if (Key == 27) {
    fDataLink->Reset();
    Key = 0;
  }
  if (Key == '\r' && !fMemoLoaded) {
    LoadMemo();
    Key = 0;
  }
}

void TDBMemo::DblClick() {
  if (!fMemoLoaded) LoadMemo();
  else TCustomMemo::DblClick();
}

void TDBMemo::DoExit() {
  // A value the field refuses raises here, which keeps the focus in the memo.
  fDataLink->UpdateRecord();
  TCustomMemo::DoExit();
}

// ---------------------------------------------------------------------------
// TDBNavigator
// ---------------------------------------------------------------------------

namespace {

const char* const kNavHints[] = {"First record", "Prior record", "Next record", "Last record",
                                 "Insert record", "Delete record", "Edit record", "Post edit",
                                 "Cancel edit", "Refresh data"};
constexpr int kNavButtonCount = nbRefresh + 1;

// The button faces, drawn once per size in the button text colour on the
// transparent face colour: bars and triangles for moving, plus, minus, a
// pencil-like mark, a check, a cross and a circular arrow.
void DrawNavGlyph(TCanvas* C, TNavigateBtn Kind, TRect R, TColor Color) {
  C->Pen()->SetColor(Color);
  C->Brush()->SetColor(Color);
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  auto triangle = [&](int tip, int dir) {
    C->Polygon({TPoint(tip, cy), TPoint(tip - 4 * dir, cy - 4), TPoint(tip - 4 * dir, cy + 4)});
  };
  switch (Kind) {
    case nbFirst:
      C->FillRect(TRect(cx - 4, cy - 4, cx - 2, cy + 5));
      triangle(cx - 1, -1);
      break;
    case nbPrior: triangle(cx - 2, -1); break;
    case nbNext: triangle(cx + 2, 1); break;
    case nbLast:
      triangle(cx + 1, 1);
      C->FillRect(TRect(cx + 2, cy - 4, cx + 4, cy + 5));
      break;
    case nbInsert:
      C->FillRect(TRect(cx - 4, cy - 1, cx + 5, cy + 1));
      C->FillRect(TRect(cx - 1, cy - 4, cx + 1, cy + 5));
      break;
    case nbDelete: C->FillRect(TRect(cx - 4, cy - 1, cx + 5, cy + 1)); break;
    case nbEdit:
      C->Polygon({TPoint(cx - 4, cy + 4), TPoint(cx - 4, cy + 2), TPoint(cx + 2, cy - 4), TPoint(cx + 4, cy - 2),
                  TPoint(cx - 2, cy + 4)});
      break;
    case nbPost:
      for (int k = 0; k < 2; ++k) {
        C->MoveTo(cx - 4, cy + k);
        C->LineTo(cx - 1, cy + 3 + k);
        C->LineTo(cx + 5, cy - 3 + k);
      }
      break;
    case nbCancel:
      for (int k = 0; k < 2; ++k) {
        C->MoveTo(cx - 4 + k, cy - 4);
        C->LineTo(cx + 5 + k, cy + 5);
        C->MoveTo(cx + 4 + k, cy - 4);
        C->LineTo(cx - 5 + k, cy + 5);
      }
      break;
    case nbRefresh:
      C->Brush()->SetStyle(TBrushStyle::bsClear);
      C->Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
      C->Brush()->SetColor(Color);
      C->Polygon({TPoint(cx + 1, cy - 6), TPoint(cx + 5, cy - 6), TPoint(cx + 5, cy - 2)});
      break;
  }
}

}  // namespace

class TNavButton : public TSpeedButton {
 public:
  TNavButton(TDBNavigator* Navigator, TNavigateBtn Kind) : TSpeedButton(Navigator), fNavigator(Navigator), fKind(Kind) {
    SetParentShowHint(true);
  }
  TNavigateBtn Kind() const { return fKind; }
  void Click() override {
    TSpeedButton::Click();
    fNavigator->BtnClick(fKind);
  }

 protected:
  void Paint() override {
    SetCaption(String());
    TSpeedButton::Paint();
    TRect r = ClientRect();
    if (State() == bsDown || Down()) OffsetRect(r, 1, 1);
    if (Enabled()) {
      DrawNavGlyph(Canvas(), fKind, r, clBtnText);
    } else {
      TRect shadow = r;
      OffsetRect(shadow, 1, 1);
      DrawNavGlyph(Canvas(), fKind, shadow, clBtnHighlight);
      DrawNavGlyph(Canvas(), fKind, r, clBtnShadow);
    }
  }

 private:
  TDBNavigator* fNavigator;
  TNavigateBtn fKind;
};

class TDBNavigator::TNavLink : public TDataLink {
 public:
  explicit TNavLink(TDBNavigator* Navigator) : fNavigator(Navigator) {}
  void Detach() { fNavigator = nullptr; }

 protected:
  void EditingChanged() override {
    if (fNavigator) fNavigator->EditingChanged();
  }
  void DataSetChanged() override {
    if (fNavigator) fNavigator->DataChanged();
  }
  void ActiveChanged() override {
    if (fNavigator) fNavigator->ActiveChanged();
  }

 private:
  TDBNavigator* fNavigator;
};

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomControl(AOwner), fDataLink(std::make_unique<TNavLink>(this)), fHints(std::make_unique<TStringList>()) {
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption});
  static_cast<TStringList*>(fHints.get())->SetOnChange(TNotifyEvent(this, &TDBNavigator::HintsChanged));
  // The buttons are placed by LayoutButtons; the alignment each insertion and
  // each placement would run is done once when all are in.
  DisableAlign();
  fButtons.reserve(kNavButtonCount);
  for (int i = 0; i < kNavButtonCount; ++i) {
    auto* b = new TNavButton(this, static_cast<TNavigateBtn>(i));
    b->SetParent(this);
    fButtons.push_back(b);
  }
  UpdateHints();
  SetBounds(Left(), Top(), 241, 25);
  EnableAlign();
  ActiveChanged();
}

TDBNavigator::~TDBNavigator() {
  fDataLink->Detach();
  if (TDataSource* source = fDataLink->DataSource()) source->RemoveFreeNotification(this);
  fDataLink.reset();
}

TDataSource* TDBNavigator::DataSource() const { return fDataLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = fDataLink->DataSource()) old->RemoveFreeNotification(this);
  fDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  ActiveChanged();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && fDataLink && AComponent == fDataLink->DataSource()) SetDataSource(nullptr);
}

TSpeedButton* TDBNavigator::Buttons(TNavigateBtn Index) const { return fButtons.at(static_cast<size_t>(Index)); }

void TDBNavigator::SetVisibleButtons(TButtonSet Value) {
  fVisibleButtons = Value;
  for (TNavButton* b : fButtons) b->SetVisible(Value.Contains(b->Kind()));
  LayoutButtons();
  Invalidate();
}

void TDBNavigator::SetHints(const TStrings* Value) { fHints->Assign(Value); }

void TDBNavigator::HintsChanged(TObject*) { UpdateHints(); }

void TDBNavigator::UpdateHints() {
  for (int i = 0; i < kNavButtonCount; ++i) {
    const String own = i < fHints->Count() ? fHints->Strings(i) : String();
    fButtons[static_cast<size_t>(i)]->SetHint(own.empty() ? String(kNavHints[i]) : own);
  }
}

void TDBNavigator::SetFlat(bool Value) {
  fFlat = Value;
  for (TNavButton* b : fButtons) b->SetFlat(Value);
}

void TDBNavigator::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButtons();
}

// The visible buttons share the width; the pixels left over widen the first ones.
void TDBNavigator::LayoutButtons() {
  const int count = static_cast<int>(fVisibleButtons.Count());
  if (count == 0) return;
  const int w = Width() / count;
  int extra = Width() - w * count;
  int x = 0;
  for (TNavButton* b : fButtons) {
    if (!fVisibleButtons.Contains(b->Kind())) continue;
    const int bw = w + (extra > 0 ? 1 : 0);
    if (extra > 0) --extra;
    b->SetBounds(x, 0, bw, Height());
    x += bw;
  }
}

void TDBNavigator::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  ActiveChanged();
}

void TDBNavigator::Paint() {
  Canvas()->Brush()->SetColor(clBtnFace);
  Canvas()->FillRect(ClientRect());
}

void TDBNavigator::DataChanged() {
  TDataSet* ds = fDataLink->DataSet();
  const bool active = Enabled() && fDataLink->Active() && ds;
  const bool up = active && !ds->Bof();
  const bool down = active && !ds->Eof();
  fButtons[nbFirst]->SetEnabled(up);
  fButtons[nbPrior]->SetEnabled(up);
  fButtons[nbNext]->SetEnabled(down);
  fButtons[nbLast]->SetEnabled(down);
  fButtons[nbDelete]->SetEnabled(active && ds->CanModify() && !(ds->Bof() && ds->Eof()));
}

void TDBNavigator::EditingChanged() {
  TDataSet* ds = fDataLink->DataSet();
  const bool canModify = Enabled() && fDataLink->Active() && ds && ds->CanModify();
  fButtons[nbInsert]->SetEnabled(canModify);
  fButtons[nbEdit]->SetEnabled(canModify && !fDataLink->Editing());
  fButtons[nbPost]->SetEnabled(canModify && fDataLink->Editing());
  fButtons[nbCancel]->SetEnabled(canModify && fDataLink->Editing());
  fButtons[nbRefresh]->SetEnabled(canModify);
}

void TDBNavigator::ActiveChanged() {
  if (!(Enabled() && fDataLink->Active())) {
    for (TNavButton* b : fButtons) b->SetEnabled(false);
    return;
  }
  DataChanged();
  EditingChanged();
}

void TDBNavigator::BtnClick(TNavigateBtn Index) {
  TDataSet* ds = fDataLink->DataSet();
  if (!ds || !fDataLink->Active() || !fButtons[static_cast<size_t>(Index)]->Enabled()) return;
  TWeakRef<TDBNavigator> alive(this);
  if (auto handler = fBeforeAction) handler(this, Index);
  if (!alive.Alive()) return;
  switch (Index) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbEdit: ds->Edit(); break;
    case nbCancel: ds->Cancel(); break;
    case nbPost: ds->Post(); break;
    case nbRefresh: ds->Refresh(); break;
    case nbDelete:
      if (fConfirmDelete && MessageDlg(DBConsts::SDeleteRecordQuestion, mtConfirmation, mbOKCancel) == mrCancel)
        return;
      ds->Delete();
      break;
  }
  if (!alive.Alive()) return;
  if (auto handler = fOnNavClick) handler(this, Index);
}
