// The tool bar and its buttons: layout in order with wrapping, the classic
// button faces (raised, or flat with a raised edge under the pointer, sunken
// while pressed or down), check groups and the drop-down arrow's menu.
#include "platform/gui/ComCtrls.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"

IMPLEMENT_CLASS(TToolButton)
IMPLEMENT_CLASS(TToolBar)

// ---------------------------------------------------------------------------
// TToolButton
// ---------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse});
  SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
  Destroying();
  SetDropdownMenu(nullptr);
  if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  if (TToolBar* old = ToolBar()) old->RemoveButton(this);
  TGraphicControl::SetParent(AParent);
  if (TToolBar* bar = ToolBar()) bar->InsertButton(this);
}

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  auto it = std::find(bar->fButtons.begin(), bar->fButtons.end(), this);
  return it == bar->fButtons.end() ? -1 : static_cast<int>(it - bar->fButtons.begin());
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (fStyle == Value) return;
  const bool wasSeparator = fStyle == tbsSeparator || fStyle == tbsDivider;
  fStyle = Value;
  const bool separator = Value == tbsSeparator || Value == tbsDivider;
  if (separator && !wasSeparator) SetWidth(8);
  if (TToolBar* bar = ToolBar()) bar->Realign();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (fStyle != tbsCheck && !Value && !fDown) return;
  if (fDown == Value) return;
  // The last down button of a group without AllowAllUp stays down.
  if (!Value && fGrouped && !fAllowAllUp) {
    bool other = false;
    if (TToolBar* bar = ToolBar()) {
      const int i = Index();
      for (int k = i - 1; k >= 0 && bar->Buttons(k)->fGrouped && bar->Buttons(k)->fStyle == tbsCheck; --k)
        other = other || bar->Buttons(k)->fDown;
      for (int k = i + 1; k < bar->ButtonCount() && bar->Buttons(k)->fGrouped && bar->Buttons(k)->fStyle == tbsCheck; ++k)
        other = other || bar->Buttons(k)->fDown;
    }
    if (!other) return;
  }
  fDown = Value;
  if (Value) UpdateGroup();
  Invalidate();
}

// The grouped check buttons next to this one (no separator between) are one group.
void TToolButton::UpdateGroup() {
  TToolBar* bar = ToolBar();
  if (!bar || !fGrouped || fStyle != tbsCheck) return;
  const int i = Index();
  auto release = [&](int k) {
    TToolButton* b = bar->Buttons(k);
    if (b->fDown) {
      b->fDown = false;
      b->Invalidate();
    }
  };
  for (int k = i - 1; k >= 0 && bar->Buttons(k)->fGrouped && bar->Buttons(k)->fStyle == tbsCheck; --k) release(k);
  for (int k = i + 1; k < bar->ButtonCount() && bar->Buttons(k)->fGrouped && bar->Buttons(k)->fStyle == tbsCheck; ++k)
    release(k);
}

void TToolButton::SetImageIndex(int Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (fDropdownMenu == Value) return;
  if (fDropdownMenu) fDropdownMenu->RemoveFreeNotification(this);
  fDropdownMenu = Value;
  if (fDropdownMenu) fDropdownMenu->FreeNotification(this);
}

void TToolButton::SetWrap(bool Value) {
  if (fWrap == Value) return;
  fWrap = Value;
  if (TToolBar* bar = ToolBar()) bar->Realign();
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDropdownMenu) fDropdownMenu = nullptr;
}

bool TToolButton::OnArrow(int X) const { return fStyle == tbsDropDown && X >= Width() - TToolBar::DropDownWidth; }

bool TToolButton::CheckMenuDropdown() {
  if (!fDropdownMenu || !Enabled()) return false;
  TWeakRef<TToolButton> alive(this);
  fPressed = true;
  Repaint();
  const TPoint p = ClientToScreen(TPoint(0, Height()));
  fDropdownMenu->SetPopupComponent(this);
  fDropdownMenu->Popup(p.X, p.Y);
  if (!alive.Alive()) return true;
  fPressed = false;
  Invalidate();
  return true;
}

void TToolButton::Click() {
  if (fStyle == tbsCheck) SetDown(!fDown);
  TGraphicControl::Click();
}

void TToolButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      fHot = true;
      if (ToolBar() && ToolBar()->Flat()) Invalidate();
      break;
    case CM_MOUSELEAVE:
      fHot = false;
      if (ToolBar() && ToolBar()->Flat()) Invalidate();
      break;
    default:
      break;
  }
  TGraphicControl::Dispatch(Message);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled() && fStyle != tbsSeparator && fStyle != tbsDivider) {
    if (OnArrow(X) && fDropdownMenu) {
      // The arrow opens the menu at once; the release is no click of the button.
      SetControlState(ControlState() - TControlState{csClicked});
      SetMouseCapture(false);
      CheckMenuDropdown();
      return;
    }
    fTracking = true;
    fPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (fTracking) {
    const bool inside = ClientRect().Contains(TPoint(X, Y));
    if (inside != fPressed) {
      fPressed = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasPressed = fTracking && fPressed;
  fTracking = false;
  fPressed = false;
  Invalidate();
  // The base handling clicks a control released over itself; a button released elsewhere is not clicked.
  if (wasPressed || Button != mbLeft) TGraphicControl::MouseUp(Button, Shift, X, Y);
  else if (OnMouseUp()) OnMouseUp()(this, Button, Shift, X, Y);
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TToolBar* bar = ToolBar();
  const bool flat = bar && bar->Flat();
  HDC dc = c->Handle();
  if (fStyle == tbsSeparator || fStyle == tbsDivider) {
    if (flat || fStyle == tbsDivider) {
      TRect line(r.Width() / 2 - 1, r.Top, r.Width() / 2 + 1, r.Bottom);
      DrawEdge(dc, line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  const bool sunken = fPressed || fDown;
  TRect face = r;
  if (fStyle == tbsDropDown) face.Right -= TToolBar::DropDownWidth;
  if (fDown && !fPressed) {
    // A down check button shows a lighter face.
    c->Brush()->SetColor(clBtnHighlight);
    c->FillRect(face);
  }
  auto frame = [&](TRect part) {
    if (sunken) DrawEdge(dc, part, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat) DrawEdge(dc, part, EDGE_RAISED, BF_RECT);
    else if (fHot && Enabled()) DrawEdge(dc, part, BDR_RAISEDINNER, BF_RECT);
  };
  frame(face);
  if (fStyle == tbsDropDown) {
    TRect arrow(face.Right, r.Top, r.Right, r.Bottom);
    frame(arrow);
    const TColor color = Enabled() ? clBtnText : clBtnShadow;
    c->Pen()->SetColor(color);
    c->Brush()->SetColor(color);
    const int ax = (arrow.Left + arrow.Right) / 2, ay = (arrow.Top + arrow.Bottom) / 2;
    c->Polygon({TPoint(ax - 2, ay - 1), TPoint(ax + 2, ay - 1), TPoint(ax, ay + 1)});
  }
  const int shift = sunken ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  const bool captions = bar && bar->ShowCaptions() && !Caption().empty();
  int imageBottom = face.Top;
  if (images && fImageIndex >= 0 && fImageIndex < images->Count()) {
    const int x = (face.Left + face.Right - images->Width()) / 2 + shift;
    const int y = captions ? face.Top + 3 + shift : (face.Top + face.Bottom - images->Height()) / 2 + shift;
    images->Draw(c, x, y, fImageIndex, Enabled());
    imageBottom = y + images->Height();
  }
  if (captions) {
    TRect text(face.Left + 2 + shift, imageBottom + shift, face.Right - 2 + shift, face.Bottom - 2 + shift);
    c->Font()->Assign(Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? clBtnText : clGrayText));
    DrawText(dc, Caption(), text, DT_CENTER | DT_SINGLELINE | (imageBottom > face.Top ? DT_TOP : DT_VCENTER));
  }
}

// ---------------------------------------------------------------------------
// TToolBar
// ---------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetColor(clBtnFace);
  SetParentColor(false);
  SetAlign(alTop);
  SetBounds(0, 0, 150, 29);
  SetTabStop(false);
}

TToolBar::~TToolBar() {
  Destroying();
  fButtons.clear();  // the buttons go with the bar's children
}

void TToolBar::InsertButton(TToolButton* Button) {
  if (std::find(fButtons.begin(), fButtons.end(), Button) == fButtons.end()) fButtons.push_back(Button);
  Realign();
}

void TToolBar::RemoveButton(TToolButton* Button) {
  std::erase(fButtons, Button);
  if (!ComponentState().Contains(csDestroying)) Realign();
}

void TToolBar::SetButtonWidth(int Value) {
  fButtonWidth = Value;
  Realign();
}

void TToolBar::SetButtonHeight(int Value) {
  fButtonHeight = Value;
  Realign();
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
  Invalidate();
  for (TToolButton* b : fButtons) b->Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) SetImages(nullptr);
}

void TToolBar::SetFlat(bool Value) {
  fFlat = Value;
  Invalidate();
  for (TToolButton* b : fButtons) b->Invalidate();
}

void TToolBar::SetIndent(int Value) {
  fIndent = Value;
  Realign();
}

void TToolBar::SetShowCaptions(bool Value) {
  fShowCaptions = Value;
  Realign();
}

void TToolBar::SetWrapable(bool Value) {
  fWrapable = Value;
  Realign();
}

void TToolBar::AlignControls(TControl*, TRect& Rect) {
  // Controls in the order they were put on the bar.
  std::vector<TControl*> order;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) order.push_back(Controls(i));
  int x = Rect.Left + fIndent, y = Rect.Top;
  for (TControl* c : order) {
    auto* b = dynamic_cast<TToolButton*>(c);
    int w = c->Width();
    if (b && b->Style() != tbsSeparator && b->Style() != tbsDivider)
      w = fButtonWidth + (b->Style() == tbsDropDown ? DropDownWidth : 0);
    const int h = b ? fButtonHeight : c->Height();
    if (fWrapable && x > Rect.Left + fIndent && x + w > Rect.Right) {
      x = Rect.Left + fIndent;
      y += fButtonHeight;
    }
    c->SetBounds(x, y + (b ? 0 : std::max(0, (fButtonHeight - h) / 2)), w, h);
    x += w;
    if (b && b->Wrap()) {
      x = Rect.Left + fIndent;
      y += fButtonHeight;
    }
  }
}

void TToolBar::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}
