// The page control, the status bar and the progress bar.
#include "platform/gui/ComCtrls.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TTabSheet)
IMPLEMENT_CLASS(TPageControl)
IMPLEMENT_CLASS(TStatusPanel)
IMPLEMENT_CLASS(TStatusPanels)
IMPLEMENT_CLASS(TStatusBar)
IMPLEMENT_CLASS(TProgressBar)

namespace {

TSize TextSize(const TFont* font, const String& text) {
  const TRect r = CalcTextRect(font, text.empty() ? String(" ") : text, TRect(0, 0, 0, 0), DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

UINT AlignFormat(TAlignment a) { return a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT; }

}  // namespace

// ---------------------------------------------------------------------------
// TTabSheet
// ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetAlign(alClient);
  SetVisible(false);
  SetParentColor(true);
}

TTabSheet::~TTabSheet() {
  Destroying();
  SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* v) {
  if (fPageControl == v) return;
  if (fPageControl) fPageControl->RemovePage(this);
  SetParent(v);
  if (v) v->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!fPageControl) return -1;
  const auto& p = fPageControl->fPages;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int v) {
  if (!fPageControl) return;
  auto& p = fPageControl->fPages;
  p.erase(std::find(p.begin(), p.end(), this));
  v = std::clamp(v, 0, static_cast<int>(p.size()));
  p.insert(p.begin() + v, this);
  fPageControl->LayoutTabs();
}

int TTabSheet::TabIndex() const {
  if (!fPageControl || !fTabVisible) return -1;
  int n = 0;
  for (TTabSheet* s : fPageControl->fPages) {
    if (s == this) return n;
    if (s->fTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool v) {
  if (fTabVisible == v) return;
  fTabVisible = v;
  if (fPageControl) fPageControl->LayoutTabs();
}

void TTabSheet::SetText(const String& v) {
  TCustomControl::SetText(v);
  if (fPageControl) fPageControl->LayoutTabs();
}

void TTabSheet::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// TPageControl
// ---------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetParentColor(true);
}

TPageControl::~TPageControl() {
  Destroying();
  for (TTabSheet* s : fPages) s->fPageControl = nullptr;
  fPages.clear();
}

void TPageControl::InsertPage(TTabSheet* Page) {
  fPages.push_back(Page);
  Page->fPageControl = this;
  LayoutTabs();
  if (!fActivePage) SetActivePage(Page);
  else Page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  TTabSheet* next = Page == fActivePage ? FindNextPage(Page, true, true) : fActivePage;
  if (next == Page) next = nullptr;
  fPages.erase(std::remove(fPages.begin(), fPages.end(), Page), fPages.end());
  Page->fPageControl = nullptr;
  if (Page == fActivePage) {
    fActivePage = nullptr;
    SetActivePage(next);
  }
  LayoutTabs();
}

int TPageControl::ActivePageIndex() const { return fActivePage ? fActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int v) {
  SetActivePage(v >= 0 && v < PageCount() ? Pages(v) : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->fPageControl != this) return;
  if (Page == fActivePage) return;
  TTabSheet* old = fActivePage;
  fActivePage = Page;
  ShowActive();
  if (old && old->OnHide()) old->OnHide()(old);
  if (Page && Page->OnShow()) Page->OnShow()(Page);
  Invalidate();
}

void TPageControl::ShowActive() {
  for (TTabSheet* s : fPages) s->SetVisible(s == fActivePage);
  if (fActivePage) fActivePage->BringToFront();
}

void TPageControl::SetMultiLine(bool v) {
  fMultiLine = v;
  LayoutTabs();
}

void TPageControl::SetTabHeight(int v) {
  fTabHeight = std::max(0, v);
  fRowHeight = -1;
  LayoutTabs();
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(fPages.begin(), fPages.end(), [](TTabSheet* s) { return s->fTabVisible; }));
}

TTabSheet* TPageControl::TabPage(int TabIndex) const {
  int n = 0;
  for (TTabSheet* s : fPages)
    if (s->fTabVisible && n++ == TabIndex) return s;
  return nullptr;
}

void TPageControl::LayoutTabs() {
  fTabRectsDue = true;
  Realign();
  Invalidate();
}

int TPageControl::TabRowHeight() {
  if (fRowHeight < 0) fRowHeight = fTabHeight > 0 ? fTabHeight : TextSize(Font(), "Xg").cy + 6;
  return fRowHeight;
}

// Pages are inserted, captioned and hidden one by one while a form is built:
// their captions are measured once, when the tabs are first read after that.
const std::vector<TRect>& TPageControl::TabRects() {
  if (!fTabRectsDue) return fTabRects;
  fTabRectsDue = false;
  fTabRects.clear();
  const int width = std::max(0, Width());
  const int height = TabRowHeight();
  int x = 2, row = 0;
  for (TTabSheet* s : fPages) {
    if (!s->fTabVisible) continue;
    const int w = std::max(20, TextSize(Font(), StripHotkey(s->Caption())).cx + 12);
    if (fMultiLine && x > 2 && x + w > width - 2) {
      x = 2;
      ++row;
    }
    fTabRects.push_back(Bounds(x, 2 + row * height, w, height));
    x += w;
  }
  return fTabRects;
}

TRect TPageControl::TabRect(int TabIndex) {
  const std::vector<TRect>& tabs = TabRects();
  if (TabIndex < 0 || TabIndex >= static_cast<int>(tabs.size())) return TRect();
  return tabs[static_cast<size_t>(TabIndex)];
}

int TPageControl::IndexOfTabAt(int X, int Y) {
  const std::vector<TRect>& tabs = TabRects();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].Contains(TPoint(X, Y))) return static_cast<int>(i);
  return -1;
}

TRect TPageControl::DisplayRect() {
  // One row of tabs is as high as the font: only wrapped rows need the captions measured.
  int tabs = 0;
  if (fMultiLine) {
    if (!TabRects().empty()) tabs = TabRects().back().Bottom;
  } else if (TabCount() > 0) {
    tabs = 2 + TabRowHeight();
  }
  TRect r(4, tabs + 4, Width() - 4, Height() - 4);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TPageControl::AdjustClientRect(TRect& Rect) { Rect = DisplayRect(); }

void TPageControl::Resize() {
  LayoutTabs();
  TCustomControl::Resize();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(fPages.begin(), fPages.end(), CurPage);
  int start = it == fPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - fPages.begin());
  for (int k = 1; k <= n; ++k) {
    const int i = ((start + (GoForward ? k : -k)) % n + n) % n;
    TTabSheet* s = fPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || s->fTabVisible) return s;
  }
  return nullptr;
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (fOnChanging) fOnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (fOnChange) fOnChange(this);
}

bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (!Page || Page == fActivePage) return false;
  if (!CanChange()) return false;
  SetActivePage(Page);
  Change();
  return true;
}

void TPageControl::SelectNextPage(bool GoForward) { ChangeActivePage(FindNextPage(fActivePage, GoForward, true)); }

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    const int tab = IndexOfTabAt(X, Y);
    if (tab >= 0) {
      if (CanFocus()) SetFocus();
      ChangeActivePage(TabPage(tab));
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectNextPage(Key == VK_RIGHT);
    Key = 0;
  }
}

void TPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case CM_DIALOGKEY:
      // Ctrl+Tab and Ctrl+Shift+Tab page through the form's page control.
      if (static_cast<Word>(Message.WParam) == VK_TAB && GetKeyState(VK_CONTROL) < 0 && fActivePage &&
          ShowingOnScreen()) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      for (int i = 0; i < TabCount(); ++i)
        if (IsAccel(static_cast<Word>(Message.WParam), TabPage(i)->Caption()) && ShowingOnScreen()) {
          ChangeActivePage(TabPage(i));
          Message.Result = 1;
          return;
        }
      break;
    case CM_FONTCHANGED:
      fRowHeight = -1;
      LayoutTabs();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  TRect frame = DisplayRect();
  InflateRect(frame, 2, 2);
  DrawEdge(c->Handle(), frame, EDGE_RAISED, BF_RECT);
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  for (int i = 0; i < TabCount(); ++i) {
    TRect r = TabRect(i);
    const bool active = TabPage(i) == fActivePage;
    if (active) InflateRect(r, 2, 2);
    r.Bottom += active ? 1 : 0;
    c->FillRect(r);
    DrawEdge(c->Handle(), r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    TRect t = r;
    DrawText(c->Handle(), TabPage(i)->Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (active && Focused()) {
      InflateRect(t, -3, -3);
      c->DrawFocusRect(t);
    }
  }
}

// ---------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const String& v) {
  if (fText == v) return;
  fText = v;
  Changed(false);
}

void TStatusPanel::SetWidth(int v) {
  fWidth = v < 0 ? -1 : v;
  Changed(true);
}

void TStatusPanel::SetStyle(TStatusPanelStyle v) {
  fStyle = v;
  Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment v) {
  fAlignment = v;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  fBevel = v;
  Changed(false);
}

void TStatusPanel::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TStatusPanel*>(Source)) {
    fText = p->fText;
    fWidth = p->fWidth;
    fStyle = p->fStyle;
    fAlignment = p->fAlignment;
    fBevel = p->fBevel;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), fStatusBar(StatusBar) {}

TStatusPanels::~TStatusPanels() { Clear(); }

void TStatusPanels::Update(TCollectionItem*) {
  if (fStatusBar) fStatusBar->Invalidate();
}

TPersistent* TStatusPanels::GetOwner() const { return fStatusBar; }

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), fPanels(std::make_unique<TStatusPanels>(this)) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

TStatusBar::~TStatusBar() {
  Destroying();
  fPanels.reset();
}

void TStatusBar::SetSimplePanel(bool v) {
  if (fSimplePanel == v) return;
  fSimplePanel = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& v) {
  if (fSimpleText == v) return;
  fSimpleText = v;
  if (fSimplePanel) Repaint();
}

void TStatusBar::SetSizeGrip(bool v) {
  fSizeGrip = v;
  Invalidate();
}

bool TStatusBar::GripShown() {
  return fSizeGrip && FormShowsSizeGrip(GetParentForm(this)) && Align() == alBottom;
}

TRect TStatusBar::PanelRect(int Index) {
  const int n = fPanels->Count();
  if (Index < 0 || Index >= n) return TRect();
  const int width = ClientWidth();
  int fixed = 0, flexible = 0;
  for (int i = 0; i < n; ++i) {
    const int w = fPanels->Items(i)->Width();
    if (w < 0) ++flexible;
    else fixed += w;
  }
  const int share = flexible > 0 ? std::max(0, width - fixed) / flexible : 0;
  int left = 0;
  for (int i = 0; i <= Index; ++i) {
    const int w = fPanels->Items(i)->Width();
    int right = left + (w < 0 ? share : w);
    // Without a flexible panel the last one reaches the right edge.
    if (i == n - 1 && flexible == 0) right = std::max(right, width);
    if (i == Index) return TRect(left, 0, right, ClientHeight());
    left = right;
  }
  return TRect();
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (Panel->Style() == psOwnerDraw && fOnDrawPanel) {
    fOnDrawPanel(this, Panel, Rect);
    return;
  }
  TRect t = Rect;
  InflateRect(t, -2, 0);
  DrawText(Canvas()->Handle(), Panel->Text(), t, AlignFormat(Panel->Alignment()) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  if (fSimplePanel) {
    TRect r = client;
    r.Top += 2;
    DrawEdge(c->Handle(), r, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(r, -3, 0);
    DrawText(c->Handle(), fSimpleText, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    for (int i = 0; i < fPanels->Count(); ++i) {
      TStatusPanel* p = fPanels->Items(i);
      TRect r = PanelRect(i);
      r.Top += 2;
      r.Right -= 2;
      if (p->Bevel() != pbNone) {
        TRect e = r;
        DrawEdge(c->Handle(), e, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      InflateRect(r, -1, -1);
      c->Font()->Assign(Font());
      c->Brush()->SetColor(Color());
      DrawPanel(p, r);
    }
  }
  if (GripShown()) DrawSizeGrip(c->Handle(), client);
}

void TStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case SB_GETRECT:
      if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) *r = PanelRect(static_cast<int>(Message.WParam));
      Message.Result = static_cast<int>(Message.WParam) < fPanels->Count();
      return;
    case SB_SIMPLE: SetSimplePanel(Message.WParam != 0); return;
    case WM_NCHITTEST:
      TCustomControl::Dispatch(Message);
      if (Message.Result == HTCLIENT && GripShown() &&
          SizeGripRect(ClientRect())
              .Contains(ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))))
        Message.Result = HTBOTTOMRIGHT;
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Progress bar
// ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 16);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

void TProgressBar::SetMin(int v) {
  fMin = v;
  if (fMax < fMin) fMax = fMin;
  SetPosition(fPosition);
  Invalidate();
}

void TProgressBar::SetMax(int v) {
  fMax = v;
  if (fMin > fMax) fMin = fMax;
  SetPosition(fPosition);
  Invalidate();
}

void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, fMin, fMax);
  if (v == fPosition) return;
  fPosition = v;
  Invalidate();
}

void TProgressBar::StepIt() {
  int next = fPosition + fStep;
  if (next > fMax) next = fMin + (next - fMax);
  else if (next < fMin) next = fMax - (fMin - next);
  SetPosition(next);
}

void TProgressBar::StepBy(int Delta) { SetPosition(fPosition + Delta); }

void TProgressBar::SetSmooth(bool v) {
  fSmooth = v;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation v) {
  fOrientation = v;
  Invalidate();
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  DrawEdge(c->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(r, -1, -1);
  if (fMax <= fMin) return;
  const bool horz = fOrientation == pbHorizontal;
  const int extent = horz ? r.Width() : r.Height();
  const int filled = static_cast<int>(static_cast<Int64>(extent) * (fPosition - fMin) / (fMax - fMin));
  c->Brush()->SetColor(clHighlight);
  if (fSmooth) {
    c->FillRect(horz ? TRect(r.Left, r.Top, r.Left + filled, r.Bottom) : TRect(r.Left, r.Bottom - filled, r.Right, r.Bottom));
    return;
  }
  const int block = std::max(2, (horz ? r.Height() : r.Width()) * 2 / 3);
  for (int at = 0; at < filled; at += block + 2) {
    const int len = std::min(block, filled - at);
    c->FillRect(horz ? TRect(r.Left + at, r.Top, r.Left + at + len, r.Bottom)
                     : TRect(r.Left, r.Bottom - at - len, r.Right, r.Bottom - at));
  }
}
