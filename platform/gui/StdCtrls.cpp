// The standard controls, painted on the platform canvas.
#include "platform/gui/StdCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TButtonControl)
IMPLEMENT_CLASS(TButton)
IMPLEMENT_CLASS(TCustomCheckBox)
IMPLEMENT_CLASS(TCheckBox)
IMPLEMENT_CLASS(TRadioButton)
IMPLEMENT_CLASS(TGroupBox)
IMPLEMENT_CLASS(TCustomLabel)
IMPLEMENT_CLASS(TLabel)
IMPLEMENT_CLASS(TStaticText)
IMPLEMENT_CLASS(TCustomEdit)
IMPLEMENT_CLASS(TEdit)
IMPLEMENT_CLASS(TCustomMemo)
IMPLEMENT_CLASS(TMemo)
IMPLEMENT_CLASS(TCustomListBox)
IMPLEMENT_CLASS(TListBox)
IMPLEMENT_CLASS(TCustomComboBox)
IMPLEMENT_CLASS(TComboBox)
IMPLEMENT_CLASS(TScrollBar)

namespace {

// Type-ahead: keys typed within this time extend the search text.
constexpr UInt64 kSearchPause = 500;

UINT AlignmentFormat(TAlignment a) {
  return a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
}

int FontTextHeight(const TFont* font) { return FontTextExtent(font, "0").cy; }

bool StartsWithText(const String& text, const String& prefix) {
  return AnsiCompareText(Utf8Copy(text, 0, Utf8Length(prefix)), prefix) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TButtonControl
// ---------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse});
  SetParentColor(true);
}

void TButtonControl::SetPressed(bool v) {
  if (fPressed == v) return;
  fPressed = v;
  Invalidate();
}

void TButtonControl::DrawCaption(TRect R, UINT Format) {
  Canvas()->Font()->Assign(Font());
  if (!Enabled()) Canvas()->Font()->SetColor(clGrayText);
  SetBkMode(Canvas()->Handle(), TRANSPARENT);
  DrawText(Canvas()->Handle(), Caption(), R, Format);
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    // The focus moves first: an exit handler of the focused control may refuse
    // it, and then the press (and the click) does not happen.
    if (!Focused() && CanFocus()) SetFocus();
    if (Focused() || !CanFocus()) {
      fMouseDown = true;
      SetPressed(true);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (fMouseDown) SetPressed(ClientRect().Contains(TPoint(X, Y)));
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool click = fMouseDown && Button == mbLeft && ClientRect().Contains(TPoint(X, Y));
  if (Button == mbLeft) {
    fMouseDown = false;
    SetPressed(false);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (click) Notify(BN_CLICKED);
}

void TButtonControl::Notify(Word ACode) {
  Perform(CN_COMMAND, MAKEWPARAM(0, ACode), reinterpret_cast<LPARAM>(HandleAllocated() ? Handle() : nullptr));
}

void TButtonControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case BN_CLICKED: PressClick(); break;
      case BN_DOUBLECLICKED: DblClick(); break;
      default: break;
    }
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE && Shift.Empty()) SetPressed(true);
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && fPressed && !fMouseDown) {
    SetPressed(false);
    Notify(BN_CLICKED);
  }
}

void TButtonControl::DoExit() {
  fMouseDown = false;
  SetPressed(false);
  TCustomControl::DoExit();
}

void TButtonControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case BM_CLICK:
      if (Enabled()) Notify(BN_CLICKED);
      return;
    case WM_LBUTTONDBLCLK:
      if (NotifiesDoubleClicks() && Enabled()) {
        const TWeakRef<TButtonControl> alive(this);
        Notify(BN_DOUBLECLICKED);
        if (!alive) return;
      }
      // A double click is a second press.
      Message.Msg = WM_LBUTTONDOWN;
      break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      fMouseDown = false;
      SetPressed(false);
      break;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle comes and goes with the focus.
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TButton
// ---------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TButton::SetDefault(bool v) {
  fDefault = v;
  // Without a focused button on the form the default button shows as the active one.
  TCustomForm* form = GetParentForm(this);
  if (!form || !dynamic_cast<TButton*>(form->ActiveControl())) {
    fActive = v;
    SetButtonStyle(v);
  }
  Invalidate();
}

bool TButton::IsOwnerDrawn() {
  return HandleAllocated() && (static_cast<DWORD>(GetWindowLongPtr(Handle(), GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

void TButton::SetButtonStyle(bool ADefault) {
  (void)ADefault;
  Invalidate();
}

void TButton::Click() {
  if (fModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(fModalResult);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | (fDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case CM_DIALOGKEY: {
      const Word key = static_cast<Word>(Message.WParam);
      if (!Enabled() || !ShowingOnScreen() || KeyDataToShiftState(Message.LParam).Contains(ssAlt)) break;
      TCustomForm* form = GetParentForm(this);
      TWinControl* focused = form ? form->ActiveControl() : nullptr;
      // Enter clicks the focused button, else the default one.
      const bool returnKey =
          key == VK_RETURN && (focused == this || (fDefault && !dynamic_cast<TButton*>(focused)));
      if (returnKey || (key == VK_ESCAPE && fCancel)) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && Enabled() && ShowingOnScreen()) {
        if (CanFocus()) SetFocus();
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      const bool active = dynamic_cast<TButton*>(focused) ? focused == this : fDefault;
      if (active != fActive) {
        fActive = active;
        SetButtonStyle(active);
      }
      break;
    }
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TButton::Paint() {
  if (IsOwnerDrawn()) {
    TDrawItemStruct item;
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (Pressed() ? ODS_SELECTED : 0u) | (Focused() ? ODS_FOCUS : 0u) | (Enabled() ? 0u : ODS_DISABLED);
    item.hwndItem = Handle();
    item.hDC = Canvas()->Handle();
    item.rcItem = ClientRect();
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    return;
  }
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  const bool isDefault = fDefault || Focused();
  if (isDefault) {
    Canvas()->Brush()->SetColor(clWindowFrame);
    Canvas()->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  DrawFrameControl(dc, r, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed() ? UINT(DFCS_PUSHED) : 0u));
  TRect text = ClientRect();
  if (Pressed()) OffsetRect(text, 1, 1);
  DrawCaption(text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    TRect f = ClientRect();
    InflateRect(f, -4, -4);
    Canvas()->DrawFocusRect(f);
  }
}

// ---------------------------------------------------------------------------
// Check box and radio button
// ---------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetState(TCheckBoxState v) {
  if (fState == v) return;
  fState = v;
  Invalidate();
  Click();
}

void TCustomCheckBox::SetAlignment(TAlignment v) {
  fAlignment = v;
  Invalidate();
}

void TCustomCheckBox::Toggle() {
  switch (fState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(fAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
    case BM_GETCHECK:
      Message.Result = fState == cbChecked ? BST_CHECKED : fState == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED;
      return;
    case BM_SETCHECK:
      SetState(Message.WParam == BST_CHECKED ? cbChecked : Message.WParam == BST_INDETERMINATE ? cbGrayed : cbUnchecked);
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomCheckBox::Paint() {
  const TRect c = ClientRect();
  const int box = 13;
  const int top = (c.Height() - box) / 2;
  TRect b = fAlignment == taLeftJustify ? TRect(c.Right - box, top, c.Right, top + box) : TRect(0, top, box, top + box);
  UINT state = DFCS_BUTTONCHECK;
  if (fState == cbChecked) state |= DFCS_CHECKED;
  if (fState == cbGrayed) state = DFCS_BUTTON3STATE | DFCS_CHECKED;
  if (Pressed()) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(Canvas()->Handle(), b, DFC_BUTTON, state);
  TRect text = fAlignment == taLeftJustify ? TRect(0, 0, c.Right - box - 4, c.Bottom) : TRect(box + 4, 0, c.Right, c.Bottom);
  DrawCaption(text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    TRect f = text;
    DrawText(Canvas()->Handle(), Caption(), f, DT_CALCRECT | DT_SINGLELINE);
    const int lineHeight = f.Height();
    f.Top = (c.Height() - lineHeight) / 2 - 1;
    f.Bottom = f.Top + lineHeight + 2;
    InflateRect(f, 1, 0);
    Canvas()->DrawFocusRect(f);
  }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool v) {
  if (fChecked == v) return;
  fChecked = v;
  SetTabStop(v);
  Invalidate();
  if (v) {
    if (Parent())
      for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->SetChecked(false);
    if (!ClicksDisabled()) Click();
  }
}

void TRadioButton::SetAlignment(TAlignment v) {
  if (fAlignment == v) return;
  fAlignment = v;
  Invalidate();
}

void TRadioButton::SetWordWrap(bool v) {
  if (fWordWrap == v) return;
  fWordWrap = v;
  Invalidate();
}

void TRadioButton::DoEnter() {
  TButtonControl::DoEnter();
  // Arrow keys move the focus among radio buttons and check the one reached.
  if (!ControlState().Contains(csLButtonDown) && !fChecked) SetChecked(true);
}

void TRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON; return;
    case BM_GETCHECK: Message.Result = fChecked ? BST_CHECKED : BST_UNCHECKED; return;
    case BM_SETCHECK: SetChecked(Message.WParam == BST_CHECKED); return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::Paint() {
  const TRect c = ClientRect();
  const int top = (c.Height() - 13) / 2;
  const bool markLeft = fAlignment == taRightJustify;
  TRect b = markLeft ? TRect(0, top, 13, top + 13) : TRect(c.Right - 13, top, c.Right, top + 13);
  UINT state = DFCS_BUTTONRADIO | (fChecked ? UINT(DFCS_CHECKED) : 0u) | (Pressed() ? UINT(DFCS_PUSHED) : 0u) |
               (Enabled() ? 0u : UINT(DFCS_INACTIVE));
  DrawFrameControl(Canvas()->Handle(), b, DFC_BUTTON, state);
  const TRect text = markLeft ? TRect(17, 0, c.Right, c.Bottom) : TRect(0, 0, c.Right - 17, c.Bottom);
  DrawCaption(text, DT_LEFT | DT_VCENTER | (fWordWrap ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE)));
}

// ---------------------------------------------------------------------------
// TGroupBox
// ---------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

void TGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.Top += FontTextHeight(Font());
  InflateRect(Rect, -1, -1);
}

void TGroupBox::Paint() {
  Canvas()->Font()->Assign(Font());
  const int h = Canvas()->TextHeight("0");
  TRect r = ClientRect();
  r.Top += h / 2;
  DrawEdge(Canvas()->Handle(), r, EDGE_ETCHED, BF_RECT);
  if (!Caption().empty()) {
    TRect t(8, 0, 0, h);
    DrawText(Canvas()->Handle(), Caption(), t, DT_CALCRECT | DT_SINGLELINE);
    t.Right += 2;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(TRect(t.Left - 1, t.Top, t.Right + 1, t.Bottom));
    SetBkMode(Canvas()->Handle(), TRANSPARENT);
    if (!Enabled()) Canvas()->Font()->SetColor(clGrayText);
    DrawText(Canvas()->Handle(), Caption(), t, DT_SINGLELINE | DT_LEFT);
  }
}

// ---------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

TCustomLabel::~TCustomLabel() { SetFocusControl(nullptr); }

void TCustomLabel::SetFocusControl(TWinControl* v) {
  if (fFocusControl == v) return;
  if (fFocusControl) fFocusControl->RemoveFreeNotification(this);
  fFocusControl = v;
  if (fFocusControl) fFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fFocusControl) fFocusControl = nullptr;
}

void TCustomLabel::SetWordWrap(bool v) {
  fWordWrap = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  fAutoSize = v;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment v) {
  fAlignment = v;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v) {
  fLayout = v;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  fTransparent = v;
  SetControlStyle(v ? ControlStyle() - TControlStyle{csOpaque} : ControlStyle() + TControlStyle{csOpaque});
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
  fShowAccelChar = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetText(const String& v) {
  TGraphicControl::SetText(v);
  AdjustBounds();
}

UINT TCustomLabel::TextFormat() const {
  UINT f = AlignmentFormat(fAlignment) | DT_EXPANDTABS;
  f |= fWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!fShowAccelChar) f |= DT_NOPREFIX;
  return f;
}

void TCustomLabel::AdjustBounds() {
  if (!fAutoSize || ComponentState().Contains(csLoading)) return;
  const TRect r =
      CalcTextRect(Font(), Caption().empty() ? String(" ") : Caption(), TRect(0, 0, fWordWrap ? Width() : 0, 0),
                   TextFormat());
  int left = Left();
  if (!fWordWrap && fAlignment == taRightJustify) left += Width() - r.Width();
  else if (!fWordWrap && fAlignment == taCenter) left += (Width() - r.Width()) / 2;
  SetBounds(left, Top(), r.Width(), r.Height());
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!fTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  String text = Caption();
  if (fLayout != tlTop) {
    TRect calc = r;
    DrawText(c->Handle(), text, calc, TextFormat() | DT_CALCRECT);
    const int off = fLayout == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    r.Top += off;
  }
  if (!Enabled()) {
    TRect shadow = r;
    OffsetRect(shadow, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c->Handle(), text, shadow, TextFormat());
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c->Handle(), text, r, TextFormat());
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (fFocusControl && Enabled() && fShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), Caption()) &&
          fFocusControl->CanFocus()) {
        fFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    case CM_FONTCHANGED:
      AdjustBounds();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

TStaticText::TStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

TStaticText::~TStaticText() { SetFocusControl(nullptr); }

void TStaticText::SetFocusControl(TWinControl* v) {
  if (fFocusControl == v) return;
  if (fFocusControl) fFocusControl->RemoveFreeNotification(this);
  fFocusControl = v;
  if (fFocusControl) fFocusControl->FreeNotification(this);
}

void TStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fFocusControl) fFocusControl = nullptr;
}

void TStaticText::SetAlignment(TAlignment v) {
  fAlignment = v;
  Invalidate();
}

void TStaticText::SetShowAccelChar(bool v) {
  fShowAccelChar = v;
  Invalidate();
}

void TStaticText::Paint() {
  Canvas()->Font()->Assign(Font());
  SetBkMode(Canvas()->Handle(), TRANSPARENT);
  TRect r = ClientRect();
  DrawText(Canvas()->Handle(), Caption(), r,
           AlignmentFormat(fAlignment) | DT_WORDBREAK | (fShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
}

void TStaticText::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_STATIC; return;
    case CM_DIALOGCHAR:
      if (fFocusControl && fShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), Caption()) &&
          fFocusControl->CanFocus()) {
        fFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner, bool MultiLine) : TCustomTextControl(AOwner, MultiLine) {
  SetBounds(0, 0, 121, MultiLine ? 89 : 21);
  SetColor(clWindow);
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (fBorderStyle == v) return;
  fBorderStyle = v;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomTextControl::CreateParams(Params);
  if (fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The memo's lines as a live view of its text.
class TMemoStrings final : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : fMemo(Memo) {}
  void Clear() override { fMemo->SetText(String()); }
  void Delete(int Index) override {
    ITextControl& c = Control();
    if (Index < 0 || Index >= GetCount()) return;
    const int start = c.LineIndex(Index);
    const int next = c.LineIndex(Index + 1);
    // The last line takes the break before it along.
    if (next < 0) c.ReplaceRange(Index > 0 ? start - 2 : start, c.TextLength(), String(), false);
    else c.ReplaceRange(start, next, String(), false);
  }
  void Insert(int Index, const String& S) override {
    ITextControl& c = Control();
    const int count = GetCount();
    if (Index < 0 || Index > count) Error("List index out of bounds (%d)", Index);
    if (Index < count) {
      const int at = c.LineIndex(Index);
      c.ReplaceRange(at, at, S + "\r\n", false);
      return;
    }
    const String text = c.Text();
    const bool needsBreak = !text.empty() && !(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
    c.ReplaceRange(c.TextLength(), c.TextLength(), (needsBreak ? "\r\n" : "") + S + "\r\n", false);
  }
  String Text() const override { return fMemo->Text(); }
  void SetText(const String& Value) override { fMemo->SetText(Value); }

 protected:
  String Get(int Index) const override {
    if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
    return Control().GetLine(Index);
  }
  int GetCount() const override {
    ITextControl& c = Control();
    const int lines = c.LineCount();
    return c.LineLength(c.LineIndex(lines - 1)) == 0 ? lines - 1 : lines;
  }
  void Put(int Index, const String& S) override {
    if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
    ITextControl& c = Control();
    const int start = c.LineIndex(Index);
    c.ReplaceRange(start, start + c.LineLength(start), S, false);
  }

 private:
  ITextControl& Control() const { return fMemo->TextControl(); }
  TCustomMemo* fMemo;
};

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner, true), fLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(const TStrings* v) { fLines->Assign(v); }

void TCustomMemo::SetWordWrap(bool v) {
  fWordWrap = v;
  TextControl().SetWordWrap(v);
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  fScrollBars = v;
  TextControl().SetScrollBars(v == ssHorizontal || v == ssBoth, v == ssVertical || v == ssBoth);
}

void TCustomMemo::SetAlignment(TAlignment v) {
  fAlignment = v;
  TextControl().SetAlignment(v);
}

void TCustomMemo::CreateHandleDone() {
  TCustomEdit::CreateHandleDone();
  TextControl().SetWordWrap(fWordWrap);
  TextControl().SetAlignment(fAlignment);
  SetScrollBars(fScrollBars);
}

void TCustomMemo::WndProc(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) {
    if (!fWantReturns) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    if (fWantTabs) Message.Result |= DLGC_WANTTAB;
  }
}

// ---------------------------------------------------------------------------
// TCustomListBox
// ---------------------------------------------------------------------------

class TCustomListBox::TListBoxStrings final : public TStringList {
 public:
  explicit TListBoxStrings(TCustomListBox* Owner) : fOwner(Owner) {}
  void Delete(int Index) override {
    if (Index >= 0 && Index < Count()) fOwner->ItemDeleted(Index);
    TStringList::Delete(Index);
    Announce(LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  }
  void Clear() override {
    TStringList::Clear();
    fOwner->ItemsCleared();
    Announce(LB_RESETCONTENT, 0, 0);
  }

 protected:
  void InsertItem(int Index, const String& S, TObject* AObject) override {
    fOwner->ItemInserted(Index);
    TStringList::InsertItem(Index, S, AObject);
    Announce(LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str()));
  }
  // The change is done; the message tells window procedures of subclasses about it.
  void Announce(UINT Msg, WPARAM WParam, LPARAM LParam) {
    const bool was = fOwner->fItemsNotifying;
    fOwner->fItemsNotifying = true;
    try {
      fOwner->Perform(Msg, WParam, LParam);
    } catch (...) {
      fOwner->fItemsNotifying = was;
      throw;
    }
    fOwner->fItemsNotifying = was;
  }
  void Changed() override {
    TStringList::Changed();
    if (UpdateCount() == 0) fOwner->ItemsChanged();
  }

 private:
  TCustomListBox* fOwner;
};

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), fItems(std::make_unique<TListBoxStrings>(this)) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::Items() const { return fItems.get(); }
void TCustomListBox::SetItems(const TStrings* v) { fItems->Assign(v); }

int TCustomListBox::Count() const { return IsVirtual() ? fVirtualCount : fItems->Count(); }

void TCustomListBox::SetCount(int v) {
  fVirtualCount = std::max(0, v);
  ItemsChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  fStyle = v;
  ItemsChanged();
}

void TCustomListBox::SetItemHeight(int v) {
  if (v < 1) return;
  fItemHeight = v;
  fHeights.clear();
  UpdateScrollBars();
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool v) {
  fMultiSelect = v;
  ClearSelection();
}

void TCustomListBox::SetSorted(bool v) {
  fSorted = v;
  fItems->SetSorted(v);
}

void TCustomListBox::SetColumns(int v) {
  fColumns = std::max(0, v);
  UpdateScrollBars();
  Invalidate();
}

void TCustomListBox::SetScrollWidth(int v) {
  fScrollWidth = std::max(0, v);
  UpdateScrollBars();
}

void TCustomListBox::SetFocusedLook(bool v) {
  if (fFocusedLook == v) return;
  fFocusedLook = v;
  Invalidate();
}

void TCustomListBox::SetTabWidth(int v) {
  v = std::max(0, v);
  if (fTabWidth == v) return;
  fTabWidth = v;
  Invalidate();
}

void TCustomListBox::Clear() {
  if (IsVirtual()) SetCount(0);
  else fItems->Clear();
}

String TCustomListBox::ItemText(int Index) const {
  if (Index < 0 || Index >= Count()) return String();
  if (!IsVirtual()) return fItems->Strings(Index);
  String data;
  if (fOnData) fOnData(const_cast<TCustomListBox*>(this), Index, data);
  return data;
}

TObject* TCustomListBox::ItemObject(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (!IsVirtual()) return fItems->Objects(Index);
  TObject* data = nullptr;
  if (fOnDataObject) fOnDataObject(const_cast<TCustomListBox*>(this), Index, data);
  return data;
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
  if (fBorderStyle == v) return;
  fBorderStyle = v;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::ItemInserted(int Index) {
  if (static_cast<size_t>(Index) <= fSelected.size()) fSelected.insert(fSelected.begin() + Index, false);
  fHeights.clear();
  if (fItemIndex >= Index) ++fItemIndex;
  if (fAnchor >= Index) ++fAnchor;
}

void TCustomListBox::ItemDeleted(int Index) {
  if (static_cast<size_t>(Index) < fSelected.size()) fSelected.erase(fSelected.begin() + Index);
  fHeights.clear();
  if (fItemIndex > Index) --fItemIndex;
  else if (fItemIndex == Index) fItemIndex = -1;
  if (fAnchor > Index) --fAnchor;
  else if (fAnchor == Index) fAnchor = -1;
  Invalidate();
}

void TCustomListBox::ItemsCleared() {
  fSelected.clear();
  fHeights.clear();
  fItemIndex = fAnchor = -1;
  fTopIndex = 0;
}

void TCustomListBox::ItemsChanged() {
  const int n = Count();
  fSelected.resize(static_cast<size_t>(n), false);
  fHeights.clear();
  if (fItemIndex >= n) fItemIndex = n - 1;
  if (fAnchor >= n) fAnchor = -1;
  fTopIndex = std::clamp(fTopIndex, 0, std::max(0, n - 1));
  UpdateScrollBars();
  Invalidate();
}

bool TCustomListBox::IsOwnerDraw() const {
  return fStyle == lbOwnerDrawFixed || fStyle == lbOwnerDrawVariable || fStyle == lbVirtualOwnerDraw;
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return fMultiSelect ? fSelected[static_cast<size_t>(Index)] : Index == fItemIndex;
}

void TCustomListBox::SetSelected(int Index, bool v) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  if (fMultiSelect) fSelected[static_cast<size_t>(Index)] = v;
  else if (v) SetItemIndex(Index);
  else if (Index == fItemIndex) SetItemIndex(-1);
  InvalidateRect(HandleAllocated() ? Handle() : nullptr, nullptr, false);
  Invalidate();
}

int TCustomListBox::SelCount() const {
  if (!fMultiSelect) return -1;
  return static_cast<int>(std::count(fSelected.begin(), fSelected.end(), true));
}

void TCustomListBox::ClearSelection() {
  std::fill(fSelected.begin(), fSelected.end(), false);
  if (!fMultiSelect) fItemIndex = -1;
  Invalidate();
}

void TCustomListBox::SelectAll() {
  if (!fMultiSelect) return;
  std::fill(fSelected.begin(), fSelected.end(), true);
  Invalidate();
}

void TCustomListBox::SetItemIndex(int v) {
  if (v < -1 || v >= Count()) v = -1;
  fItemIndex = v;
  if (fMultiSelect && v >= 0) {
    std::fill(fSelected.begin(), fSelected.end(), false);
    fSelected[static_cast<size_t>(v)] = true;
    fAnchor = v;
  }
  if (v >= 0) MakeVisible(v);
  Invalidate();
}

void TCustomListBox::SetTopIndex(int v) {
  fTopIndex = std::clamp(v, 0, std::max(0, Count() - 1));
  if (fColumns > 0) fTopIndex -= fTopIndex % RowsPerPage();
  UpdateScrollBars();
  Invalidate();
}

int TCustomListBox::HeightOf(int Index) const {
  if (fStyle != lbOwnerDrawVariable) return fItemHeight;
  if (fHeights.size() != static_cast<size_t>(Count())) fHeights.assign(static_cast<size_t>(Count()), -1);
  if (fHeights[static_cast<size_t>(Index)] < 0) {
    TMeasureItemStruct m;
    m.CtlType = ODT_LISTBOX;
    m.itemID = static_cast<UINT>(Index);
    m.itemHeight = static_cast<UINT>(fItemHeight);
    auto* self = const_cast<TCustomListBox*>(this);
    m.hwndItem = self->HandleAllocated() ? self->Handle() : nullptr;
    self->Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
    fHeights[static_cast<size_t>(Index)] = std::max(1, static_cast<int>(m.itemHeight));
  }
  return fHeights[static_cast<size_t>(Index)];
}

void TCustomListBox::CNMeasureItem(TMeasureItemStruct& Item) {
  int h = static_cast<int>(Item.itemHeight);
  MeasureItem(static_cast<int>(Item.itemID), h);
  Item.itemHeight = static_cast<UINT>(std::max(0, h));
}

void TCustomListBox::CNDrawItem(TDrawItemStruct& Item) {
  TOwnerDrawState state;
  if (Item.itemState & ODS_SELECTED) state.Include(odSelected);
  if (Item.itemState & ODS_FOCUS) state.Include(odFocused);
  if (Item.itemState & ODS_DISABLED) state.Include(odDisabled);
  if (Item.itemState & ODS_GRAYED) state.Include(odGrayed);
  if (Item.itemState & ODS_CHECKED) state.Include(odChecked);
  // An owner-drawn item starts from the colours of its state.
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  if (Item.itemState & ODS_SELECTED) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  DrawItem(static_cast<int>(Item.itemID), Item.rcItem, state);
  if (Item.itemState & ODS_FOCUS) c->DrawFocusRect(Item.rcItem);
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (fOnMeasureItem) fOnMeasureItem(this, Index, Height);
}

int TCustomListBox::RowsPerPage() const {
  const int h = const_cast<TCustomListBox*>(this)->ClientHeight();
  // Variable heights page by the top item's height.
  const int n = Count();
  const int row = fStyle == lbOwnerDrawVariable && n > 0 ? HeightOf(std::min(fTopIndex, n - 1)) : fItemHeight;
  return std::max(1, h / row);
}

TRect TCustomListBox::ItemRect(int Index) const {
  const int width = const_cast<TCustomListBox*>(this)->ClientWidth();
  if (Index < 0 || Index > Count()) return TRect();
  if (fColumns > 0) {
    const int rows = RowsPerPage();
    const int colWidth = width / fColumns;
    const int rel = Index - fTopIndex;
    const int col = rel >= 0 ? rel / rows : (rel - rows + 1) / rows;
    const int row = rel - col * rows;
    return Bounds(col * colWidth, row * fItemHeight, colWidth, fItemHeight);
  }
  int y = 0;
  if (Index >= fTopIndex) {
    for (int i = fTopIndex; i < Index; ++i) y += HeightOf(i);
  } else {
    for (int i = Index; i < fTopIndex; ++i) y -= HeightOf(i);
  }
  const int h = Index < Count() ? HeightOf(Index) : fItemHeight;
  const int w = std::max(width, fScrollWidth);
  return TRect(-fHorzOffset, y, w - fHorzOffset, y + h);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  const int n = Count();
  const int height = const_cast<TCustomListBox*>(this)->ClientHeight();
  if (fColumns > 0) {
    for (int i = fTopIndex; i < n; ++i) {
      const TRect r = ItemRect(i);
      if (r.Left >= const_cast<TCustomListBox*>(this)->ClientWidth()) break;
      if (r.Contains(Pos)) return i;
    }
    return Existing ? -1 : std::max(0, n - 1);
  }
  int y = 0;
  for (int i = fTopIndex; i < n && y < height; ++i) {
    const int h = HeightOf(i);
    if (Pos.Y >= y && Pos.Y < y + h) return i;
    y += h;
  }
  if (Existing) return -1;
  return Pos.Y < 0 ? std::max(0, fTopIndex - 1) : std::max(0, n - 1);
}

TOwnerDrawState TCustomListBox::ItemState(int Index) {
  TOwnerDrawState s;
  if (Selected(Index)) s.Include(odSelected);
  if (Index == fItemIndex && (fFocusedLook || Focused())) s.Include(odFocused);
  if (!Enabled()) s.Include(odDisabled);
  return s;
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (IsOwnerDraw() && fOnDrawItem) {
    fOnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  c->FillRect(Rect);
  c->Font()->Assign(Font());
  if (State.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
  if (State.Contains(odDisabled)) c->Font()->SetColor(clGrayText);
  SetBkMode(c->Handle(), TRANSPARENT);
  TRect t = Rect;
  t.Left += 2;
  const String text = ItemText(Index);
  if (fTabWidth <= 0 || text.find('\t') == String::npos) {
    DrawText(c->Handle(), text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  TTextMetric tm;
  GetTextMetrics(c->Handle(), &tm);
  const int stop = std::max(1, MulDiv(fTabWidth, tm.tmAveCharWidth, 4));
  const int saved = SaveDC(c->Handle());
  IntersectClipRect(c->Handle(), t.Left, t.Top, t.Right, t.Bottom);
  TabbedTextOut(c->Handle(), t.Left, t.Top + (t.Height() - tm.tmHeight) / 2, text, 1, &stop, t.Left);
  RestoreDC(c->Handle(), saved);
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  const int n = Count();
  for (int i = fTopIndex; i < n; ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= client.Bottom || r.Left >= client.Right) break;
    const TOwnerDrawState state = ItemState(i);
    TDrawItemStruct item;
    item.CtlType = ODT_LISTBOX;
    item.itemID = static_cast<UINT>(i);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (state.Contains(odSelected) ? ODS_SELECTED : 0u) | (state.Contains(odFocused) ? ODS_FOCUS : 0u) |
                     (state.Contains(odDisabled) ? ODS_DISABLED : 0u) | (state.Contains(odGrayed) ? ODS_GRAYED : 0u) |
                     (state.Contains(odChecked) ? ODS_CHECKED : 0u);
    item.hwndItem = Handle();
    item.hDC = c->Handle();
    item.rcItem = r;
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (n == 0 && (fFocusedLook || Focused())) c->DrawFocusRect(TRect(0, 0, client.Right, fItemHeight));
}

void TCustomListBox::MakeVisible(int Index) {
  if (Index < 0) return;
  if (fColumns > 0) {
    const int rows = RowsPerPage();
    const int perPage = rows * std::max(1, fColumns);
    if (Index < fTopIndex) fTopIndex = Index - Index % rows;
    else if (Index >= fTopIndex + perPage) fTopIndex = (Index / rows - fColumns + 1) * rows;
    UpdateScrollBars();
    return;
  }
  if (Index < fTopIndex) {
    fTopIndex = Index;
  } else {
    const int height = ClientHeight();
    int y = 0;
    for (int i = fTopIndex; i <= Index; ++i) y += HeightOf(i);
    while (y > height && fTopIndex < Index) y -= HeightOf(fTopIndex++);
  }
  UpdateScrollBars();
}

void TCustomListBox::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  TScrollInfo si;
  si.fMask = SIF_ALL;
  if (fColumns > 0) {
    const int rows = RowsPerPage();
    si.nMax = std::max(0, (Count() + rows - 1) / rows - 1);
    si.nPage = static_cast<UINT>(fColumns);
    si.nPos = fTopIndex / rows;
    SetScrollInfo(Handle(), SB_HORZ, si, true);
    return;
  }
  si.nMax = std::max(0, Count() - 1);
  si.nPage = static_cast<UINT>(RowsPerPage());
  si.nPos = fTopIndex;
  SetScrollInfo(Handle(), SB_VERT, si, true);
  TScrollInfo hi;
  hi.fMask = SIF_ALL;
  hi.nMax = fScrollWidth > 0 ? fScrollWidth - 1 : 0;
  hi.nPage = static_cast<UINT>(std::max(0, ClientWidth()));
  fHorzOffset = std::clamp(fHorzOffset, 0, std::max(0, fScrollWidth - ClientWidth()));
  hi.nPos = fHorzOffset;
  SetScrollInfo(Handle(), SB_HORZ, hi, true);
}

void TCustomListBox::SelectionChangedByUser() { Click(); }

void TCustomListBox::MoveTo(int Index, bool Extend, bool Toggle) {
  const int n = Count();
  if (n == 0) return;
  Index = std::clamp(Index, 0, n - 1);
  if (!fMultiSelect) {
    const bool changed = Index != fItemIndex;
    fItemIndex = Index;
    MakeVisible(Index);
    Invalidate();
    if (changed) SelectionChangedByUser();
    return;
  }
  if (fExtendedSelect && Extend && fAnchor >= 0) {
    std::fill(fSelected.begin(), fSelected.end(), false);
    for (int i = std::min(fAnchor, Index); i <= std::max(fAnchor, Index); ++i) fSelected[static_cast<size_t>(i)] = true;
  } else if (!fExtendedSelect || Toggle) {
    if (Toggle || !fExtendedSelect) fSelected[static_cast<size_t>(Index)] = !fSelected[static_cast<size_t>(Index)];
    fAnchor = Index;
  } else {
    std::fill(fSelected.begin(), fSelected.end(), false);
    fSelected[static_cast<size_t>(Index)] = true;
    fAnchor = Index;
  }
  fItemIndex = Index;
  MakeVisible(Index);
  Invalidate();
  SelectionChangedByUser();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    const int i = ItemAtPos(TPoint(X, Y), true);
    if (i >= 0) {
      MoveTo(i, Shift.Contains(ssShift), Shift.Contains(ssCtrl));
      fMouseSelecting = !fMultiSelect || fExtendedSelect;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (fMouseSelecting && Shift.Contains(ssLeft)) {
    const int i = ItemAtPos(TPoint(X, Y), false);
    if (i != fItemIndex) MoveTo(i, fMultiSelect, false);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  fMouseSelecting = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int n = Count();
  if (n == 0 || Key == 0) return;
  const int cur = fItemIndex < 0 ? 0 : fItemIndex;
  const bool extend = Shift.Contains(ssShift);
  const int page = RowsPerPage();
  int target = -1;
  switch (Key) {
    case VK_UP: target = fItemIndex < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = fItemIndex < 0 ? 0 : cur + 1; break;
    case VK_LEFT: target = fColumns > 0 ? cur - page : cur - 1; break;
    case VK_RIGHT: target = fColumns > 0 ? cur + page : cur + 1; break;
    case VK_PRIOR: target = cur - std::max(1, page - 1); break;
    case VK_NEXT: target = cur + std::max(1, page - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      if (fMultiSelect) {
        MoveTo(cur, false, true);
        Key = 0;
      }
      return;
    default: return;
  }
  if (fMultiSelect && Shift.Contains(ssCtrl) && !extend) {
    fItemIndex = std::clamp(target, 0, n - 1);
    MakeVisible(fItemIndex);
    Invalidate();
  } else {
    MoveTo(target, extend, false);
  }
  Key = 0;
}

void TCustomListBox::KeyPress(WideChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key < 0x20 || !fAutoComplete) return;
  const UInt64 now = GetTickCount64();
  if (now - fSearchTime > kSearchPause) fSearch.clear();
  fSearchTime = now;
  fSearch += Utf8Char(Key);
  const int n = Count();
  // A longer prefix may still match the current item; a new one starts after it.
  const int start = Utf8Length(fSearch) > 1 ? std::max(0, fItemIndex) : fItemIndex + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    if (StartsWithText(ItemText(i), fSearch)) {
      MoveTo(i, false, false);
      break;
    }
  }
  Key = 0;
}

void TCustomListBox::Resize() {
  UpdateScrollBars();
  TCustomControl::Resize();
}

void TCustomListBox::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomListBox::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCustomListBox::CreateHandleDone() {
  TCustomControl::CreateHandleDone();
  UpdateScrollBars();
}

void TCustomListBox::AutoDragPress(TMessage& Message) {
  const TShiftState shift = KeysToShiftState(Message.WParam);
  const bool modified = shift.Contains(ssShift) || shift.Contains(ssCtrl);
  const TPoint pos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  // A press on a selected item of a multiple selection drags all of them.
  if (fMultiSelect && !modified && Message.Msg == WM_LBUTTONDOWN) {
    const int i = ItemAtPos(pos, true);
    if (i >= 0 && Selected(i)) {
      if (!Focused() && CanFocus()) SetFocus();
      BeginDrag(false);
      return;
    }
  }
  Dispatch(Message);
  if (fMultiSelect && modified) return;
  fMouseSelecting = false;
  BeginDrag(false);
}

void TCustomListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (DragMode() == dmAutomatic && !Dragging()) {
        AutoDragPress(Message);
        return;
      }
      break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool horz = Message.Msg == WM_HSCROLL;
      const Word code = LOWORD(Message.WParam);
      const int pos = static_cast<Smallint>(HIWORD(Message.WParam));
      if (horz && fColumns == 0) {
        const int step = 8, pageW = ClientWidth();
        int v = fHorzOffset;
        switch (code) {
          case SB_LINELEFT: v -= step; break;
          case SB_LINERIGHT: v += step; break;
          case SB_PAGELEFT: v -= pageW; break;
          case SB_PAGERIGHT: v += pageW; break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: v = pos; break;
          case SB_LEFT: v = 0; break;
          case SB_RIGHT: v = fScrollWidth; break;
          default: return;
        }
        fHorzOffset = v;
        UpdateScrollBars();
        Invalidate();
        return;
      }
      const int unit = horz ? RowsPerPage() : 1;
      const int pageRows = horz ? RowsPerPage() * std::max(1, fColumns) : RowsPerPage();
      int top = fTopIndex;
      switch (code) {
        case SB_LINEUP: top -= unit; break;
        case SB_LINEDOWN: top += unit; break;
        case SB_PAGEUP: top -= pageRows; break;
        case SB_PAGEDOWN: top += pageRows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = pos * unit; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count() - 1; break;
        default: return;
      }
      SetTopIndex(top);
      return;
    }
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<Smallint>(HIWORD(Message.WParam));
      SetTopIndex(fTopIndex - delta / WHEEL_DELTA * 3);
      Message.Result = 1;
      return;
    }
    case CN_DRAWITEM:
      if (auto* item = reinterpret_cast<TDrawItemStruct*>(Message.LParam)) CNDrawItem(*item);
      Message.Result = 1;
      return;
    case CN_MEASUREITEM:
      if (auto* item = reinterpret_cast<TMeasureItemStruct*>(Message.LParam)) CNMeasureItem(*item);
      Message.Result = 1;
      return;
    case CM_FONTCHANGED:
      // Variable heights usually follow the font: they are measured again.
      TCustomControl::WndProc(Message);
      fHeights.clear();
      UpdateScrollBars();
      Invalidate();
      return;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      if (fItemsNotifying) {
        Message.Result = static_cast<LRESULT>(Message.WParam);
      } else if (!IsVirtual()) {
        const String s = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
        Message.Result = Message.Msg == LB_ADDSTRING || static_cast<NativeInt>(Message.WParam) < 0
                             ? fItems->Add(s)
                             : (fItems->Insert(static_cast<int>(Message.WParam), s), static_cast<int>(Message.WParam));
      }
      return;
    case LB_DELETESTRING:
      if (!fItemsNotifying && !IsVirtual() && static_cast<int>(Message.WParam) < fItems->Count())
        fItems->Delete(static_cast<int>(Message.WParam));
      Message.Result = Count();
      return;
    case LB_RESETCONTENT:
      if (!fItemsNotifying) Clear();
      return;
    case LB_GETTEXT: {
      const String t = ItemText(static_cast<int>(Message.WParam));
      if (auto* buf = reinterpret_cast<char*>(Message.LParam)) {
        std::memcpy(buf, t.data(), t.size());
        buf[t.size()] = 0;
      }
      Message.Result = static_cast<int>(Message.WParam) < Count() ? static_cast<LRESULT>(t.size()) : LB_ERR;
      return;
    }
    case LB_GETTEXTLEN:
      Message.Result = static_cast<int>(Message.WParam) < Count()
                           ? static_cast<LRESULT>(ItemText(static_cast<int>(Message.WParam)).size())
                           : LB_ERR;
      return;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      // From the item after WParam, wrapping; case-insensitive prefix or whole text.
      const String wanted = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      if (Message.Msg == LB_FINDSTRING && IsVirtual() && fOnDataFind) {
        Message.Result = fOnDataFind(this, wanted);
        if (Message.Result < 0 || Message.Result >= Count()) Message.Result = LB_ERR;
        return;
      }
      const int n = Count();
      Message.Result = LB_ERR;
      if (n == 0) return;
      const bool prefix = Message.Msg == LB_FINDSTRING;
      const int wantedLength = Utf8Length(wanted);
      String data;
      // From the item after WParam to the end, then from the start: no division per item.
      const int start = (static_cast<int>(static_cast<NativeInt>(Message.WParam)) + 1) % n;
      for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? std::max(0, start) : 0, to = pass == 0 ? n : std::max(0, start);
        for (int i = from; i < to; ++i) {
          const String& t = IsVirtual() ? (data = ItemText(i)) : fItems->StringRef(i);
          if (prefix ? AnsiCompareText(Utf8Copy(t, 0, wantedLength), wanted) == 0 : AnsiCompareText(t, wanted) == 0) {
            Message.Result = i;
            return;
          }
        }
      }
      return;
    }
    case LB_SETSEL:
      if (static_cast<NativeInt>(Message.LParam) == -1) {
        if (Message.WParam) SelectAll();
        else ClearSelection();
      } else if (static_cast<int>(Message.LParam) < Count()) {
        SetSelected(static_cast<int>(Message.LParam), Message.WParam != 0);
      }
      return;
    case LB_GETSEL:
      Message.Result = static_cast<int>(Message.WParam) < Count() ? Selected(static_cast<int>(Message.WParam)) : LB_ERR;
      return;
    case LB_SELITEMRANGE:
      if (fMultiSelect) {
        const int a = LOWORD(static_cast<NativeUInt>(Message.LParam)), b = HIWORD(static_cast<NativeUInt>(Message.LParam));
        for (int i = std::min(a, b); i <= std::max(a, b) && i < Count(); ++i) fSelected[static_cast<size_t>(i)] = Message.WParam != 0;
        Invalidate();
      }
      return;
    case LB_SETCARETINDEX:
      if (static_cast<int>(Message.WParam) < Count()) {
        fItemIndex = static_cast<int>(Message.WParam);
        MakeVisible(fItemIndex);
        Invalidate();
      }
      return;
    case LB_GETCARETINDEX: Message.Result = fItemIndex; return;
    case LB_SETTABSTOPS: {
      const auto* stops = reinterpret_cast<const int*>(Message.LParam);
      SetTabWidth(Message.WParam > 0 && stops ? stops[0] : 0);
      Message.Result = 1;
      return;
    }
    case LB_GETITEMDATA: {
      const int index = static_cast<int>(Message.WParam);
      Message.Result = index >= 0 && index < Count() ? reinterpret_cast<LRESULT>(ItemObject(index)) : LB_ERR;
      return;
    }
    case LB_SETITEMDATA: {
      const int index = static_cast<int>(Message.WParam);
      if (IsVirtual() || index < 0 || index >= Count()) {
        Message.Result = LB_ERR;
        return;
      }
      fItems->SetObjects(index, reinterpret_cast<TObject*>(Message.LParam));
      Message.Result = 1;
      return;
    }
    case LB_SETHORIZONTALEXTENT: SetScrollWidth(static_cast<int>(Message.WParam)); return;
    case LB_GETHORIZONTALEXTENT: Message.Result = fScrollWidth; return;
    case LB_SETITEMHEIGHT: SetItemHeight(LOWORD(static_cast<NativeUInt>(Message.LParam))); return;
    case LB_SETCOUNT: SetCount(static_cast<int>(Message.WParam)); return;
    case LB_GETCOUNT: Message.Result = Count(); return;
    case LB_GETCURSEL: Message.Result = fItemIndex; return;
    case LB_SETCURSEL: SetItemIndex(static_cast<int>(static_cast<NativeInt>(Message.WParam))); Message.Result = fItemIndex; return;
    case LB_GETTOPINDEX: Message.Result = fTopIndex; return;
    case LB_SETTOPINDEX: SetTopIndex(static_cast<int>(Message.WParam)); return;
    case LB_GETSELCOUNT: Message.Result = SelCount() < 0 ? LB_ERR : SelCount(); return;
    case LB_GETITEMHEIGHT: {
      // A variable-height list answers the height its measurement gives the item.
      const int index = static_cast<int>(Message.WParam);
      Message.Result = fStyle == lbOwnerDrawVariable && index >= 0 && index < Count() ? HeightOf(index) : fItemHeight;
      return;
    }
    case LB_GETITEMRECT:
      if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) *r = ItemRect(static_cast<int>(Message.WParam));
      Message.Result = static_cast<int>(Message.WParam) < Count() ? LB_OKAY : LB_ERR;
      return;
    case LB_ITEMFROMPOINT: {
      const int i = ItemAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), false);
      Message.Result = MAKELONG(static_cast<Word>(i), ItemAtPos(TPoint(GET_X_LPARAM(Message.LParam),
                                                                      GET_Y_LPARAM(Message.LParam)), true) < 0);
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TCustomComboBox
// ---------------------------------------------------------------------------

class TCustomComboBox::TComboItems final : public TStringList {
 public:
  explicit TComboItems(TCustomComboBox* Owner) : fOwner(Owner) {}

 protected:
  void Changed() override {
    TStringList::Changed();
    if (UpdateCount() == 0) fOwner->ItemsChanged();
  }

 private:
  TCustomComboBox* fOwner;
};

// The drop-down list: a top-level popup list box that reports the chosen item.
class TComboList final : public TCustomListBox {
 public:
  explicit TComboList(TCustomComboBox* Combo) : TCustomListBox(nullptr), fCombo(Combo) { SetTabStop(false); }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomListBox::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
    if (fCombo->IsOwnerDraw() && fCombo->OnDrawItem()) {
      Canvas()->Font()->Assign(fCombo->Font());
      fCombo->OnDrawItem()(this, Index, Rect, State);
      return;
    }
    TCustomListBox::DrawItem(Index, Rect, State);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    const int i = ItemAtPos(TPoint(X, Y), true);
    if (Button == mbLeft && i >= 0) fCombo->ListItemChosen(i);
  }

 private:
  TCustomComboBox* fCombo;
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), fItems(std::make_unique<TComboItems>(this)) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetStyle(csDropDown);
}

TCustomComboBox::~TCustomComboBox() {
  Destroying();
  delete fList;
  fList = nullptr;
}

TStrings* TCustomComboBox::Items() const { return fItems.get(); }
void TCustomComboBox::SetItems(const TStrings* v) { fItems->Assign(v); }
bool TCustomComboBox::Sorted() const { return fItems->Sorted(); }
void TCustomComboBox::SetSorted(bool v) { fItems->SetSorted(v); }
int TCustomComboBox::MaxLength() const { return fEdit ? fEdit->MaxLength() : 0; }
void TCustomComboBox::SetMaxLength(int v) {
  if (fEdit) fEdit->SetMaxLength(v);
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  fStyle = v;
  if (IsListOnly()) {
    delete fEdit;
    fEdit = nullptr;
  } else if (!fEdit) {
    fEdit = new TEdit(this);
    fEdit->SetBorderStyle(bsNone);
    fEdit->SetParent(this);
    fEdit->SetOnChange(TNotifyEvent(this, &TCustomComboBox::EditChanged));
    fEdit->SetOnKeyDown(TKeyEvent(this, &TCustomComboBox::EditKeyDown));
    PlaceEdit();
  }
  Invalidate();
}

void TCustomComboBox::PlaceEdit() {
  if (!fEdit) return;
  const TRect c = ClientRect();
  const int button = fStyle == csSimple ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  fEdit->SetBounds(2, 2, std::max(0, c.Width() - button - 4), std::max(0, std::min(c.Height(), fItemHeight + 2) - 4));
}

void TCustomComboBox::Resize() {
  PlaceEdit();
  TCustomControl::Resize();
}

String TCustomComboBox::Text() const { return fEdit ? fEdit->Text() : fListText; }

void TCustomComboBox::SetText(const String& v) {
  if (fEdit) {
    fSettingText = true;
    fEdit->SetText(v);
    fSettingText = false;
    fItemIndex = fItems->IndexOf(v);
  } else {
    const int i = fItems->IndexOf(v);
    if (i >= 0) {
      fItemIndex = i;
      fListText = fItems->Strings(i);
    }
  }
  TControl::SetText(Text());
  Invalidate();
}

void TCustomComboBox::SetItemIndex(int v) {
  if (v < -1 || v >= fItems->Count()) v = -1;
  fItemIndex = v;
  const String t = v >= 0 ? fItems->Strings(v) : String();
  if (fEdit) {
    fSettingText = true;
    fEdit->SetText(t);
    fSettingText = false;
  } else {
    fListText = t;
  }
  if (fList) fList->SetItemIndex(v);
  TControl::SetText(t);
  Invalidate();
}

void TCustomComboBox::SelectAll() {
  if (fEdit) fEdit->SelectAll();
}

void TCustomComboBox::ItemsChanged() {
  if (fItemIndex >= fItems->Count()) fItemIndex = -1;
  if (fList) fList->Items()->Assign(fItems.get());
  Invalidate();
}

void TCustomComboBox::Change() {
  if (fOnChange) fOnChange(this);
}

void TCustomComboBox::DropDown() {
  if (fOnDropDown) fOnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (fOnCloseUp) fOnCloseUp(this);
}

void TCustomComboBox::SelectByUser(int Index) {
  Index = std::clamp(Index, 0, fItems->Count() - 1);
  if (Index == fItemIndex) return;
  SetItemIndex(Index);
  Change();
  Click();
}

void TCustomComboBox::EditChanged(TObject*) {
  if (fSettingText) return;
  fItemIndex = fItems->IndexOf(fEdit->Text());
  TControl::SetText(fEdit->Text());
  Change();
}

void TCustomComboBox::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  KeyDown(Key, Shift);
}

void TCustomComboBox::ListItemChosen(int Index) {
  SetDroppedDown(false);
  SelectByUser(Index);
}

void TCustomComboBox::SetDroppedDown(bool v) {
  if (fDroppedDown == v || fStyle == csSimple) return;
  if (v) {
    DropDown();
    fDroppedDown = true;
    if (!fList) fList = new TComboList(this);
    fList->SetItemHeight(fItemHeight);
    fList->SetStyle(fStyle == csOwnerDrawVariable ? lbOwnerDrawVariable
                    : IsOwnerDraw()             ? lbOwnerDrawFixed
                                                : lbStandard);
    fList->SetOnMeasureItem(fOnMeasureItem);
    fList->Items()->Assign(fItems.get());
    fList->Font()->Assign(Font());
    const int rows = std::max(1, std::min(fDropDownCount, fItems->Count()));
    // Below the box, or above it where the work area ends below; kept inside the work area.
    const TPoint origin = ClientToScreen(TPoint(0, 0));
    const TPopupPlacement at = CalcPopupPlacement(TRect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height()),
                                                  TSize(Width(), rows * fItemHeight + 2));
    if (Application) fList->SetParentWindow(Application->Handle());
    fList->SetBounds(at.Bounds.Left, at.Bounds.Top, at.Bounds.Width(), at.Bounds.Height());
    fList->HandleNeeded();
    SetTopLevelKind(fList->Handle(), TTopLevelKind::Popup);
    fList->SetItemIndex(fItemIndex);
    ShowWindow(fList->Handle(), SW_SHOWNOACTIVATE);
  } else {
    fDroppedDown = false;
    if (fList && fList->HandleAllocated()) ShowWindow(fList->Handle(), SW_HIDE);
    CloseUp();
  }
  Invalidate();
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int n = fItems->Count();
  const bool alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_F4:
      SetDroppedDown(!fDroppedDown);
      Key = 0;
      return;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        SetDroppedDown(!fDroppedDown);
      } else if (n > 0) {
        const int cur = fDroppedDown && fList ? fList->ItemIndex() : fItemIndex;
        const int next = fItemIndex < 0 ? 0 : Key == VK_UP ? cur - 1 : cur + 1;
        SelectByUser(next);
      }
      Key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (n > 0) SelectByUser(fItemIndex + (Key == VK_PRIOR ? -1 : 1) * std::max(1, fDropDownCount - 1));
      Key = 0;
      return;
    case VK_HOME:
    case VK_END:
      if (IsListOnly() && n > 0) {
        SelectByUser(Key == VK_HOME ? 0 : n - 1);
        Key = 0;
      }
      return;
    case VK_RETURN:
    case VK_ESCAPE:
      if (fDroppedDown) {
        SetDroppedDown(false);
        Key = 0;
      }
      return;
    default: return;
  }
}

void TCustomComboBox::KeyPress(WideChar& Key) {
  TCustomControl::KeyPress(Key);
  if (!IsListOnly() || Key < 0x20) return;
  const UInt64 now = GetTickCount64();
  if (now - fSearchTime > kSearchPause) fSearch.clear();
  fSearchTime = now;
  fSearch += Utf8Char(Key);
  const int n = fItems->Count();
  const int start = Utf8Length(fSearch) > 1 ? std::max(0, fItemIndex) : fItemIndex + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    if (StartsWithText(fItems->Strings(i), fSearch)) {
      SelectByUser(i);
      break;
    }
  }
  Key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    if (IsListOnly() || ButtonRect().Contains(TPoint(X, Y))) SetDroppedDown(!fDroppedDown);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::DoExit() {
  SetDroppedDown(false);
  TCustomControl::DoExit();
}

TRect TCustomComboBox::ButtonRect() {
  const TRect c = ClientRect();
  if (fStyle == csSimple) return TRect();
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(c.Right - w, c.Top, c.Right, std::min(c.Bottom, c.Top + fItemHeight + 4));
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (IsOwnerDraw() && fOnDrawItem) {
    fOnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  c->FillRect(Rect);
  c->Font()->Assign(Font());
  if (State.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
  SetBkMode(c->Handle(), TRANSPARENT);
  TRect t = Rect;
  t.Left += 2;
  DrawText(c->Handle(), Index >= 0 ? fItems->Strings(Index) : fListText, t,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  TRect b = ButtonRect();
  if (!b.IsEmpty())
    DrawFrameControl(c->Handle(), b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (fDroppedDown ? UINT(DFCS_PUSHED) : 0u) |
                                                    (Enabled() ? 0u : UINT(DFCS_INACTIVE)));
  if (IsListOnly()) {
    TRect r(2, 2, b.IsEmpty() ? client.Right - 2 : b.Left - 2, std::min(client.Bottom - 2, fItemHeight + 2));
    TOwnerDrawState s{odComboBoxEdit};
    if (Focused() && !fDroppedDown) s += TOwnerDrawState{odSelected, odFocused};
    if (!Enabled()) s.Include(odDisabled);
    DrawItem(fItemIndex, r, s);
    if (s.Contains(odFocused)) c->DrawFocusRect(r);
  }
}

void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
      TCustomControl::WndProc(Message);
      if (fEdit && fEdit->CanFocus()) fEdit->SetFocus();
      return;
    case CB_GETCOUNT: Message.Result = fItems->Count(); return;
    case CB_GETCURSEL: Message.Result = fItemIndex; return;
    case CB_SETCURSEL: SetItemIndex(static_cast<int>(static_cast<NativeInt>(Message.WParam))); Message.Result = fItemIndex; return;
    case CB_SHOWDROPDOWN: SetDroppedDown(Message.WParam != 0); Message.Result = 1; return;
    case CB_GETDROPPEDSTATE: Message.Result = fDroppedDown; return;
    case CM_CANCELMODE:
      if (reinterpret_cast<TControl*>(Message.LParam) != this) SetDroppedDown(false);
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TScrollBar
// ---------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= fKind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL;
}

void TScrollBar::CreateHandleDone() {
  TWinControl::CreateHandleDone();
  UpdateBar();
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (fKind == v) return;
  fKind = v;
  SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, std::max(AMin, AMax - std::max(0, fPageSize - 1)));
  const bool changed = APosition != fPosition;
  fMin = AMin;
  fMax = AMax;
  fPosition = APosition;
  UpdateBar();
  if (changed && fOnChange) fOnChange(this);
}

void TScrollBar::SetPageSize(int v) {
  fPageSize = std::max(0, v);
  SetParams(fPosition, fMin, fMax);
}

void TScrollBar::UpdateBar() {
  if (!HandleAllocated()) return;
  TScrollInfo si;
  si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  si.nMin = fMin;
  si.nMax = fMax;
  si.nPage = static_cast<UINT>(fPageSize);
  si.nPos = fPosition;
  SetScrollInfo(Handle(), fKind == sbHorizontal ? SB_HORZ : SB_VERT, si, true);
}

void TScrollBar::Dispatch(TMessage& Message) {
  if ((Message.Msg == WM_HSCROLL && fKind == sbHorizontal) || (Message.Msg == WM_VSCROLL && fKind == sbVertical)) {
    const Word code = LOWORD(Message.WParam);
    int pos = fPosition;
    switch (code) {
      case SB_LINEUP: pos -= fSmallChange; break;
      case SB_LINEDOWN: pos += fSmallChange; break;
      case SB_PAGEUP: pos -= fLargeChange; break;
      case SB_PAGEDOWN: pos += fLargeChange; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: pos = static_cast<Smallint>(HIWORD(Message.WParam)); break;
      case SB_TOP: pos = fMin; break;
      case SB_BOTTOM: pos = fMax; break;
      default: break;
    }
    if (fOnScroll) fOnScroll(this, static_cast<TScrollCode>(std::min<Word>(code, scEndScroll)), pos);
    if (code != SB_ENDSCROLL) SetPosition(pos);
    return;
  }
  TWinControl::Dispatch(Message);
}
