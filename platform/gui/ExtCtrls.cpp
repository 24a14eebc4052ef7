// The timer component: a system timer on a hidden window, restarted on every
// change; its handler may free or restart the timer. Then the panels, bevels,
// splitters, paint boxes and images, painted on the platform canvas.
#include "platform/gui/ExtCtrls.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"

IMPLEMENT_CLASS(TTimer)
IMPLEMENT_CLASS(TCustomPanel)
IMPLEMENT_CLASS(TPanel)
IMPLEMENT_CLASS(TBevel)
IMPLEMENT_CLASS(TSplitter)
IMPLEMENT_CLASS(TPaintBox)
IMPLEMENT_CLASS(TImage)

namespace {
constexpr NativeUInt kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  fWindow = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
}

TTimer::~TTimer() {
  fEnabled = false;
  KillTimer(fWindow, kTimerId);
  DeallocateHWnd(fWindow);
}

void TTimer::SetEnabled(bool v) {
  if (fEnabled == v) return;
  fEnabled = v;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal v) {
  if (fInterval == v) return;
  fInterval = v;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& v) {
  fOnTimer = v;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  KillTimer(fWindow, kTimerId);
  if (fInterval != 0 && fEnabled && fOnTimer) SetTimer(fWindow, kTimerId, fInterval);
}

void TTimer::Timer() {
  if (auto handler = fOnTimer) handler(this);
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Nothing of this object may be touched after the handler: it may have freed the timer.
  try {
    Timer();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// ---------------------------------------------------------------------------
// TCustomPanel
// ---------------------------------------------------------------------------

namespace {

// Draws a bevel of the given width inside R and shrinks R by it.
void DrawBevel(HDC dc, TRect& R, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  for (int i = 0; i < width; ++i) {
    if (cut == bvSpace) {
      InflateRect(R, -1, -1);
      continue;
    }
    DrawEdge(dc, R, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
}

}  // namespace

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque});
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  fBevelInner = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
  fBevelOuter = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
  fBevelWidth = std::max(1, v);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  fBorderStyle = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v) {
  fAlignment = v;
  Invalidate();
}

int TCustomPanel::FrameWidth() const {
  int w = BorderWidth() + (fBorderStyle == bsSingle ? 1 : 0);
  if (fBevelOuter != bvNone) w += fBevelWidth;
  if (fBevelInner != bvNone) w += fBevelWidth;
  return w;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  // The base takes the border width off already.
  TCustomControl::AdjustClientRect(Rect);
  const int w = FrameWidth() - BorderWidth();
  InflateRect(Rect, -w, -w);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (fBorderStyle == bsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  DrawBevel(c->Handle(), r, fBevelOuter, fBevelWidth);
  InflateRect(r, -BorderWidth(), -BorderWidth());
  DrawBevel(c->Handle(), r, fBevelInner, fBevelWidth);
  if (Caption().empty()) return;
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  const UINT align = fAlignment == taCenter ? DT_CENTER : fAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  DrawText(c->Handle(), Caption(), r, align | DT_VCENTER | DT_SINGLELINE);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) Invalidate();
  if (Message.Msg == CM_BORDERCHANGED) Realign();
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TBevel
// ---------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape v) {
  fShape = v;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
  fStyle = v;
  Invalidate();
}

void TBevel::Paint() {
  if (fShape == bsSpacer) return;
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  const UINT outer = fStyle == bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER;
  switch (fShape) {
    case bsBox: DrawEdge(dc, r, outer, BF_RECT); break;
    case bsFrame: DrawEdge(dc, r, fStyle == bsLowered ? EDGE_ETCHED : EDGE_BUMP, BF_RECT); break;
    case bsTopLine: r.Bottom = r.Top + 2; DrawEdge(dc, r, EDGE_ETCHED, BF_TOP); break;
    case bsBottomLine: r.Top = r.Bottom - 2; DrawEdge(dc, r, EDGE_ETCHED, BF_TOP); break;
    case bsLeftLine: r.Right = r.Left + 2; DrawEdge(dc, r, EDGE_ETCHED, BF_LEFT); break;
    case bsRightLine: r.Left = r.Right - 2; DrawEdge(dc, r, EDGE_ETCHED, BF_LEFT); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// TSplitter
// ---------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p || Align() == alNone || Align() == alClient || Align() == alCustom) return nullptr;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    const bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                         (Align() == alRight && c->Left() == Left() + Width()) ||
                         (Align() == alTop && c->Top() + c->Height() == Top()) ||
                         (Align() == alBottom && c->Top() == Top() + Height());
    if (touches) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  fControl = FindControl();
  if (!fControl) return;
  const bool horz = Align() == alLeft || Align() == alRight;
  fDownPos = ClientToScreen(TPoint(X, Y));
  fStartSize = horz ? fControl->Width() : fControl->Height();
  // The space the client-aligned rest has now bounds how far the control may grow.
  TWinControl* p = Parent();
  int used = 0;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (!c->Visible()) continue;
    if (horz && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
    if (!horz && (c->Align() == alTop || c->Align() == alBottom)) used += c->Height();
  }
  const int extent = horz ? p->ClientWidth() : p->ClientHeight();
  fMaxSize = std::max(fMinSize, fStartSize + (extent - used) - fMinSize);
  fDragging = true;
}

void TSplitter::ApplySize(int NewSize) {
  NewSize = std::clamp(NewSize, fMinSize, fMaxSize);
  bool accept = true;
  if (auto handler = fOnCanResize) handler(this, NewSize, accept);
  if (!accept || !fControl) return;
  if (Align() == alLeft || Align() == alRight) fControl->SetWidth(NewSize);
  else fControl->SetHeight(NewSize);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!fDragging || !fControl) return;
  const TPoint p = ClientToScreen(TPoint(X, Y));
  int delta = (Align() == alLeft || Align() == alRight) ? p.X - fDownPos.X : p.Y - fDownPos.Y;
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  ApplySize(fStartSize + delta);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!fDragging) return;
  fDragging = false;
  if (fControl && fOnMoved) fOnMoved(this);
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// TPaintBox and TImage
// ---------------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  if (auto handler = fOnPaint) handler(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), fPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  fPicture->SetOnChange(TNotifyEvent(this, &TImage::PictureChanged));
}

TImage::~TImage() { fPicture->SetOnChange(nullptr); }

void TImage::PictureChanged(TObject*) {
  if (fAutoSize && fPicture->Width() > 0 && fPicture->Height() > 0)
    SetBounds(Left(), Top(), fPicture->Width(), fPicture->Height());
  if (TGraphic* g = fPicture->Graphic(); g && g->Transparent() != fTransparent) g->SetTransparent(fTransparent);
  Invalidate();
}

void TImage::SetStretch(bool v) {
  fStretch = v;
  Invalidate();
}

void TImage::SetCenter(bool v) {
  fCenter = v;
  Invalidate();
}

void TImage::SetProportional(bool v) {
  fProportional = v;
  Invalidate();
}

void TImage::SetTransparent(bool v) {
  fTransparent = v;
  PictureChanged(nullptr);
}

void TImage::SetAutoSize(bool v) {
  fAutoSize = v;
  PictureChanged(nullptr);
}

TRect TImage::DestRect() {
  int w = fPicture->Width(), h = fPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  if (w <= 0 || h <= 0) return TRect();
  if (fStretch || (fProportional && (w > cw || h > ch))) {
    if (fProportional) {
      // Keep the aspect: the side that fits last decides.
      if (static_cast<Int64>(cw) * h > static_cast<Int64>(ch) * w) {
        w = static_cast<int>(static_cast<Int64>(w) * ch / h);
        h = ch;
      } else {
        h = static_cast<int>(static_cast<Int64>(h) * cw / w);
        w = cw;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r(0, 0, w, h);
  if (fCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = fPicture->Graphic();
  if (!g || g->Empty()) return;
  const TRect r = DestRect();
  if (r.Width() == g->Width() && r.Height() == g->Height()) Canvas()->Draw(r.Left, r.Top, g);
  else Canvas()->StretchDraw(r, g);
}
