// Speed buttons and bitmap buttons with their shared glyph and caption layout.
#include "platform/gui/Buttons.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"

IMPLEMENT_CLASS(TSpeedButton)
IMPLEMENT_CLASS(TBitBtn)

namespace {

TSize CaptionSize(const TFont* font, const String& caption) {
  if (caption.empty()) return TSize{0, 0};
  const TRect r = CalcTextRect(font, caption, TRect(0, 0, 0, 0), DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

TSize GlyphSize(const TBitmap* glyph, int numGlyphs) {
  if (!glyph || glyph->Empty()) return TSize{0, 0};
  return TSize{glyph->Width() / std::max(1, numGlyphs), glyph->Height()};
}

// Draws the image of the state from a glyph strip; the bottom-left pixel is the transparent colour.
void DrawGlyph(TCanvas* canvas, TBitmap* glyph, int numGlyphs, TButtonState state, TPoint at) {
  if (!glyph || glyph->Empty()) return;
  const int w = glyph->Width() / std::max(1, numGlyphs);
  int index = static_cast<int>(state);
  if (index >= numGlyphs) index = 0;
  const TRect src = Bounds(index * w, 0, w, glyph->Height());
  const TColor transparent = glyph->Canvas()->Pixels(0, glyph->Height() - 1);
  canvas->BrushCopy(Bounds(at.X, at.Y, w, glyph->Height()), glyph, src, transparent);
}

}  // namespace

void CalcButtonLayout(const TRect& Client, TSize Glyph, TSize Text, TButtonLayout Layout, int Margin, int Spacing,
                      TPoint& GlyphPos, TRect& TextBounds) {
  const bool horz = Layout == blGlyphLeft || Layout == blGlyphRight;
  const int extent = horz ? Client.Width() : Client.Height();
  const int g = horz ? Glyph.cx : Glyph.cy;
  const int t = horz ? Text.cx : Text.cy;
  if (g == 0 || t == 0) Spacing = 0;
  if (Margin < 0) {
    if (Spacing < 0) {
      Margin = (extent - g - t) / 3;
      Spacing = Margin;
    } else {
      Margin = (extent - g - t - Spacing) / 2;
    }
  } else if (Spacing < 0) {
    Spacing = (extent - Margin - g - t) / 2;
  }
  const int glyphAt = (Layout == blGlyphLeft || Layout == blGlyphTop) ? Margin : extent - Margin - g;
  const int textAt = (Layout == blGlyphLeft || Layout == blGlyphTop) ? Margin + g + Spacing : glyphAt - Spacing - t;
  if (horz) {
    GlyphPos = TPoint(Client.Left + glyphAt, Client.Top + (Client.Height() - Glyph.cy) / 2);
    TextBounds = Bounds(Client.Left + textAt, Client.Top + (Client.Height() - Text.cy) / 2, Text.cx, Text.cy);
  } else {
    GlyphPos = TPoint(Client.Left + (Client.Width() - Glyph.cx) / 2, Client.Top + glyphAt);
    TextBounds = Bounds(Client.Left + (Client.Width() - Text.cx) / 2, Client.Top + textAt, Text.cx, Text.cy);
  }
}

// ---------------------------------------------------------------------------
// TSpeedButton
// ---------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), fGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque});
  SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool v) {
  fFlat = v;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int v) {
  fGroupIndex = std::max(0, v);
  if (fGroupIndex == 0) SetDown(false);
}

void TSpeedButton::SetDown(bool v) {
  if (fGroupIndex == 0) v = false;
  if (v == fDown) return;
  if (fDown && !fAllowAllUp) return;
  fDown = v;
  fState = v ? bsExclusive : bsUp;
  if (v) UpdateExclusive();
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool v) {
  fAllowAllUp = v;
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b->fGroupIndex == fGroupIndex)
        b->fAllowAllUp = v;
}

void TSpeedButton::UpdateExclusive() {
  if (!Parent() || fGroupIndex == 0) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        b && b != this && b->fGroupIndex == fGroupIndex && b->fDown) {
      b->fDown = false;
      b->fState = bsUp;
      b->Invalidate();
    }
}

void TSpeedButton::SetGlyph(const TBitmap* v) {
  fGlyph->Assign(v);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int v) {
  fNumGlyphs = std::clamp(v, 1, 4);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout v) {
  fLayout = v;
  Invalidate();
}

void TSpeedButton::SetSpacing(int v) {
  fSpacing = v;
  Invalidate();
}

void TSpeedButton::SetMargin(int v) {
  fMargin = v;
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (!fDown) {
    fState = bsDown;
    Invalidate();
  }
  fDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!fDragging) return;
  const TButtonState pressed = fDown ? bsExclusive : bsDown;
  const TButtonState s = ClientRect().Contains(TPoint(X, Y)) ? pressed : (fDown ? bsExclusive : bsUp);
  if (s != fState) {
    fState = s;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!fDragging || Button != mbLeft) return;
  fDragging = false;
  const bool inside = ClientRect().Contains(TPoint(X, Y));
  if (fGroupIndex == 0) {
    fState = bsUp;
  } else if (inside) {
    SetDown(!fDown);
    fState = fDown ? bsExclusive : bsUp;
  } else {
    fState = fDown ? bsExclusive : bsUp;
  }
  Invalidate();
  if (inside) Click();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      fMouseInControl = Message.Msg == CM_MOUSEENTER;
      if (fFlat) Invalidate();
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && Enabled() && ShowingOnScreen()) {
        if (fGroupIndex != 0) SetDown(!fDown);
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      fState = Enabled() ? (fDown ? bsExclusive : bsUp) : bsDisabled;
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  const bool pushed = fState == bsDown || fState == bsExclusive;
  if (fFlat) {
    if (pushed) DrawEdge(c->Handle(), r, BDR_SUNKENOUTER, BF_RECT);
    else if (fMouseInControl && Enabled()) DrawEdge(c->Handle(), r, BDR_RAISEDINNER, BF_RECT);
  } else {
    DrawFrameControl(c->Handle(), r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? UINT(DFCS_PUSHED) : 0u));
  }
  TRect client = ClientRect();
  InflateRect(client, -2, -2);
  if (pushed) OffsetRect(client, 1, 1);
  TPoint glyphAt;
  TRect text;
  CalcButtonLayout(client, GlyphSize(fGlyph.get(), fNumGlyphs), CaptionSize(Font(), Caption()), fLayout, fMargin,
                   fSpacing, glyphAt, text);
  DrawGlyph(c, fGlyph.get(), fNumGlyphs, Enabled() ? fState : bsDisabled, glyphAt);
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---------------------------------------------------------------------------
// TBitBtn
// ---------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), fGlyph(std::make_unique<TBitmap>()) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind v) {
  fKind = v;
  if (v == bkCustom) return;
  static const struct {
    const char* caption;
    TModalResult result;
  } kinds[] = {{"", mrNone},          {"OK", mrOk},           {"Abbrechen", mrCancel}, {"&Hilfe", mrNone},
               {"&Ja", mrYes},        {"&Nein", mrNo},        {"&Schließen", mrNone},  {"Abbrechen", mrAbort},
               {"&Wiederholen", mrRetry}, {"&Ignorieren", mrIgnore}, {"&Alle", mrAll}};
  SetCaption(kinds[v].caption);
  SetModalResult(kinds[v].result);
  SetDefault(v == bkOK || v == bkYes);
  SetCancel(v == bkCancel || v == bkNo);
}

void TBitBtn::SetGlyph(const TBitmap* v) {
  fGlyph->Assign(v);
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int v) {
  fNumGlyphs = std::clamp(v, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout v) {
  fLayout = v;
  Invalidate();
}

void TBitBtn::SetSpacing(int v) {
  fSpacing = v;
  Invalidate();
}

void TBitBtn::SetMargin(int v) {
  fMargin = v;
  Invalidate();
}

void TBitBtn::Click() {
  if (fKind == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      TWeakRef<TBitBtn> alive(this);
      f->Close();
      if (!alive.Alive()) return;
    }
  }
  TButton::Click();
}

void TBitBtn::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (Default() || Focused()) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  DrawFrameControl(c->Handle(), r, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed() ? UINT(DFCS_PUSHED) : 0u));
  // The glyph's transparent part shows the face, not the frame's brush of a focused or default button.
  c->Brush()->SetColor(clBtnFace);
  TRect client = ClientRect();
  InflateRect(client, -4, -4);
  if (Pressed()) OffsetRect(client, 1, 1);
  TPoint glyphAt;
  TRect text;
  CalcButtonLayout(client, GlyphSize(fGlyph.get(), fNumGlyphs), CaptionSize(Font(), StripHotkey(Caption())), fLayout,
                   fMargin, fSpacing, glyphAt, text);
  DrawGlyph(c, fGlyph.get(), fNumGlyphs, !Enabled() ? bsDisabled : Pressed() ? bsDown : bsUp, glyphAt);
  DrawCaption(text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    TRect f = ClientRect();
    InflateRect(f, -4, -4);
    c->DrawFocusRect(f);
  }
}
