// Docking: dock sites and their events, ManualDock and floating, the dock
// notifications of docked controls, and the dock drag the drag manager runs
// for a control whose DragKind is dkDock (its dock rectangle shown in an
// overlay window until the drop docks or floats the control).
#include <algorithm>
#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/ControlsDock_p.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"

namespace {

TRect ScreenClientRect(TWinControl* AControl) {
  const TPoint o = AControl->ClientToScreen(TPoint(0, 0));
  const TRect c = AControl->ClientRect();
  return TRect(o.X, o.Y, o.X + c.Width(), o.Y + c.Height());
}

// The control's outer bounds on the screen.
TRect ScreenBounds(TControl* AControl) {
  const TPoint o = AControl->Parent() ? AControl->Parent()->ClientToScreen(TPoint(AControl->Left(), AControl->Top()))
                                      : TPoint(AControl->Left(), AControl->Top());
  return TRect(o.X, o.Y, o.X + AControl->Width(), o.Y + AControl->Height());
}

bool LiesIn(const TWinControl* AInner, const TControl* AOuter) {
  for (const TWinControl* p = AInner; p; p = p->Parent())
    if (p == AOuter) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dock sites
// ---------------------------------------------------------------------------

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  const TRect r = ScreenBounds(this);
  InfluenceRect = TRect(r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10);
  CanDock = fDockSite && !LiesIn(this, Client);
  if (fOnGetSiteInfo) fOnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Source->SetDockRect(ScreenClientRect(this));
  Accept = true;
  if (fOnDockOver) fOnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  TWeakRef<TWinControl> alive(this);
  if (TControl* c = Source->Control()) {
    const TRect r = Source->DockRect();
    const TPoint at = ScreenToClient(TPoint(r.Left, r.Top));
    c->SetParent(this);
    if (Source->DropAlign() != alNone) c->SetAlign(Source->DropAlign());
    c->SetBounds(at.X, at.Y, r.Width(), r.Height());
  }
  if (alive && fOnDockDrop) fOnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (fOnUnDock) fOnUnDock(this, Client, NewTarget, allow);
  return allow;
}

// ---------------------------------------------------------------------------
// Docking and floating a control
// ---------------------------------------------------------------------------

bool TControl::Floating() const {
  if (fFloatHost) return true;
  return !fParent && dynamic_cast<const TCustomForm*>(this) != nullptr;
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (NewDockSite && (!NewDockSite->DockSite() || LiesIn(NewDockSite, this))) return false;
  TDragDockObject dock(this);
  dock.fSite = NewDockSite;
  dock.fDropOnControl = DropControl;
  dock.fDropAlign = ControlSide;
  dock.fDockRect = NewDockSite ? ScreenClientRect(NewDockSite) : ScreenBounds(this);
  return TDockDrag::Dock(this, &dock);
}

bool TControl::ManualFloat(const TRect& ScreenRect) {
  TDragDockObject dock(this);
  dock.fDockRect = ScreenRect;
  return TDockDrag::Dock(this, &dock);
}

void TControl::DockNotify(UINT Msg) {
  if (fHostDockSite) fHostDockSite->DockNotification(this, Msg);
}

bool TDockDrag::Dock(TControl* AControl, TDragDockObject* ADock) {
  TWeakRef<TControl> alive(AControl);
  TWinControl* old = AControl->fHostDockSite;
  TWinControl* site = ADock->fSite;
  TWeakRef<TWinControl> oldAlive(old);
  if (old && (!old->DoUnDock(site, AControl) || !alive)) return false;
  TWeakRef<TWinControl> floatHost(AControl->fFloatHost);
  if (site) {
    TWeakRef<TWinControl> siteAlive(site);
    const TRect r = ADock->fDockRect;
    const TPoint centre = site->ScreenToClient(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    site->DockDrop(ADock, centre.X, centre.Y);
    if (!alive) return false;
    if (!siteAlive || !LiesIn(AControl->Parent(), site)) return false;
    AControl->fHostDockSite = site;
    if (std::find(site->fDockClients.begin(), site->fDockClients.end(), AControl) == site->fDockClients.end())
      site->fDockClients.push_back(AControl);
    AControl->fFloatHost = nullptr;
  } else {
    AControl->fHostDockSite = nullptr;
    Float(AControl, ADock->fDockRect);
    if (!alive) return false;
  }
  if (oldAlive && old != site) {
    std::erase(old->fDockClients, AControl);
    old->DoRemoveDockClient(AControl);
  }
  // A tool window that floated the control goes when the control has left it.
  if (floatHost && floatHost.Get() != AControl->fFloatHost)
    if (auto* form = dynamic_cast<TCustomForm*>(floatHost.Get())) form->Release();
  return alive.Alive();
}

void TDockDrag::Float(TControl* AControl, const TRect& ARect) {
  if (auto* form = dynamic_cast<TCustomForm*>(AControl)) {
    const bool visible = form->Visible();
    form->SetAlign(alNone);
    form->SetParent(nullptr);
    form->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    // A window of its own now: shown anew when it was visible in its host.
    if (visible && !form->Showing()) form->SetVisible(false);
    if (visible) form->Show();
    return;
  }
  auto* host = dynamic_cast<TCustomForm*>(AControl->fFloatHost);
  if (!host) {
    host = new TForm(Application);
    host->SetBorderStyle(bsToolWindow);
    host->SetCaption(AControl->Text());
  }
  host->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  AControl->SetAlign(alNone);
  AControl->SetParent(host);
  AControl->SetAlign(alClient);
  AControl->fFloatHost = host;
  if (AControl->Visible()) host->Show();
}

// ---------------------------------------------------------------------------
// The dock drag
// ---------------------------------------------------------------------------

namespace {

struct TDockDragState {
  std::unique_ptr<TOverlayWindow> Overlay;
  TWinControl* Site = nullptr;
  TWeakRef<TWinControl> SiteRef;
  TPoint Grab;  // the mouse's distance from the control's top left at the start
  TRect Shown;
};

TDockDragState& State() {
  static TDockDragState s;
  return s;
}

// The dock site under the screen point that takes the control.
TWinControl* FindDockSite(TControl* AControl, TPoint APos) {
  for (TControl* c = FindVCLWindow(APos); c; c = c->Parent()) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->DockSite() || LiesIn(w, AControl)) continue;
    TRect influence;
    bool canDock = true;
    w->GetSiteInfo(AControl, influence, APos, canDock);
    if (canDock && PtInRect(influence, APos)) return w;
  }
  return nullptr;
}

// A frame of the dock rectangle, see-through inside.
void ShowDockRect(const TRect& R) {
  TDockDragState& s = State();
  if (R.IsEmpty()) {
    if (s.Overlay) s.Overlay->Hide();
    return;
  }
  if (!s.Overlay) {
    s.Overlay = std::make_unique<TOverlayWindow>("KorvadaDockRect");
    s.Overlay->SetAlpha(200);
  }
  if (R.Width() != s.Shown.Width() || R.Height() != s.Shown.Height()) {
    TBitmap frame;
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(R.Width(), R.Height());
    const TColorRef c = ColorToRGB(clHighlight);
    const Cardinal line = 0xFF000000u | (Cardinal(GetRValue(c)) << 16) | (Cardinal(GetGValue(c)) << 8) | GetBValue(c);
    constexpr int kLine = 3;
    for (int y = 0; y < R.Height(); ++y) {
      Cardinal* row = frame.ScanLine(y);
      for (int x = 0; x < R.Width(); ++x) {
        const bool edge = x < kLine || y < kLine || x >= R.Width() - kLine || y >= R.Height() - kLine;
        row[x] = edge ? line : 0;
      }
    }
    s.Overlay->SetBitmap(&frame);
  }
  s.Overlay->SetPosition(TPoint(R.Left, R.Top));
  s.Overlay->Show();
  s.Shown = R;
}

}  // namespace

TDragObject* TDockDrag::Start(TControl* AControl) {
  TDragDockObject* obj = nullptr;
  if (AControl->fOnStartDock) AControl->fOnStartDock(AControl, obj);
  TDockDragState& s = State();
  s.Site = nullptr;
  s.SiteRef.Reset();
  s.Shown = TRect();
  TPoint mouse;
  GetCursorPos(mouse);
  const TRect b = ScreenBounds(AControl);
  s.Grab = TPoint(mouse.X - b.Left, mouse.Y - b.Top);
  return obj;
}

void TDockDrag::Move(TDragDockObject* ADock, TPoint APos) {
  TDockDragState& s = State();
  TControl* control = ADock->Control();
  if (!control) return;
  TWinControl* site = FindDockSite(control, APos);
  if (s.Site != site) {
    bool ignored = false;
    if (s.Site && s.SiteRef) {
      const TPoint p = s.Site->ScreenToClient(APos);
      s.Site->DockOver(ADock, p.X, p.Y, dsDragLeave, ignored);
    }
    s.Site = site;
    s.SiteRef.Reset(site);
    if (site) {
      const TPoint p = site->ScreenToClient(APos);
      site->DockOver(ADock, p.X, p.Y, dsDragEnter, ignored);
    }
  }
  bool accept = false;
  if (site) {
    const TPoint p = site->ScreenToClient(APos);
    site->DockOver(ADock, p.X, p.Y, dsDragMove, accept);
  }
  ADock->fSite = accept ? site : nullptr;
  if (!accept) {
    // Floating: the control's own size where the mouse has taken it.
    const TRect b = ScreenBounds(control);
    ADock->fDockRect = TRect(APos.X - s.Grab.X, APos.Y - s.Grab.Y, APos.X - s.Grab.X + b.Width(),
                             APos.Y - s.Grab.Y + b.Height());
  }
  ShowDockRect(ADock->fDockRect);
}

void TDockDrag::End(TDragDockObject* ADock, bool ADrop) {
  TDockDragState& s = State();
  s.Overlay.reset();
  s.Site = nullptr;
  s.SiteRef.Reset();
  s.Shown = TRect();
  TControl* control = ADock->Control();
  if (!control) return;
  TWeakRef<TControl> alive(control);
  TObject* target = nullptr;
  if (ADrop) {
    TWinControl* site = ADock->fSite;
    if (Dock(control, ADock)) target = site;
  }
  if (alive && control->fOnEndDock) {
    const TRect r = ADock->fDockRect;
    control->fOnEndDock(control, target, r.Left, r.Top);
  }
}
