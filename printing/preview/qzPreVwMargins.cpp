// The preview's six margin lines: their limits against each other and the
// page, conversions between values and screen positions, drawing, and the
// drag of a line across the screen.
#include <algorithm>
#include <climits>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/preview/qzPreVw.h"

IMPLEMENT_CLASS(TqzPreviewPageMargin)
IMPLEMENT_CLASS(TqzPreviewPageMarginLeft)
IMPLEMENT_CLASS(TqzPreviewPageMarginTop)
IMPLEMENT_CLASS(TqzPreviewPageMarginRight)
IMPLEMENT_CLASS(TqzPreviewPageMarginBottom)
IMPLEMENT_CLASS(TqzPreviewPageMarginHeader)
IMPLEMENT_CLASS(TqzPreviewPageMarginFooter)
IMPLEMENT_CLASS(TqzPreviewPageMargins)

namespace {

// The window DC of a preview for one drawing step outside painting.
class TPreviewDC {
 public:
  explicit TPreviewDC(TCustomqzPreview* Preview)
      : fWnd(Preview && Preview->HandleAllocated() ? Preview->Handle() : nullptr), fDC(fWnd ? GetDC(fWnd) : nullptr) {}
  ~TPreviewDC() {
    if (fDC) ReleaseDC(fWnd, fDC);
  }
  HDC DC() const { return fDC; }

 private:
  HWND fWnd;
  HDC fDC;
};

}  // namespace

TqzPreviewPageMargin::TqzPreviewPageMargin(TqzPreviewPageMargins* AMargins) : fMargins(AMargins) {}

TqzPreviewPageMargin::~TqzPreviewPageMargin() {
  if (fScreenStrip) DeleteObject(fScreenStrip);
}

TCustomqzPreview* TqzPreviewPageMargin::Preview() const { return fMargins ? fMargins->Preview() : nullptr; }

void TqzPreviewPageMargin::Assign(const TPersistent* Source) {
  if (auto* m = dynamic_cast<const TqzPreviewPageMargin*>(Source)) {
    if (fMargins) fMargins->BeginUpdate();
    try {
      DoAssign(m);
    } catch (...) {
      if (fMargins) fMargins->EndUpdate();
      throw;
    }
    if (fMargins) fMargins->EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TqzPreviewPageMargin::DoAssign(const TqzPreviewPageMargin* Source) {
  SetEnabled(Source->Enabled());
  SetMaxValue(Source->MaxValue());
  SetMinValue(Source->MinValue());
  SetValue(Source->Value());
  SetVisible(Source->Visible());
}

String TqzPreviewPageMargin::GetCaption() const { return fCaptionAssigned ? fCaption : GetDefaultCaption(); }
void TqzPreviewPageMargin::SetCaption(const String& Value) {
  if (Value == GetCaption()) return;
  fCaption = Value;
  fCaptionAssigned = true;
}

void TqzPreviewPageMargin::SetIsCaptionAssigned(bool Value) {
  if (Value == fCaptionAssigned) return;
  fCaptionAssigned = Value;
  fCaption.clear();
}

void TqzPreviewPageMargin::SetEnabled(bool Value) {
  if (Value == fEnabled) return;
  fEnabled = Value;
  Changed(false);
}
void TqzPreviewPageMargin::SetVisible(bool Value) {
  if (Value == fVisible) return;
  fVisible = Value;
  Changed(false);
}

bool TqzPreviewPageMargin::Bounded() const {
  TCustomqzPreview* p = Preview();
  return p && !p->ComponentState().Contains(csLoading) && !p->ComponentState().Contains(csReading);
}

int TqzPreviewPageMargin::PageW() const { return Preview() ? Preview()->PageSize().X : 0; }
int TqzPreviewPageMargin::PageH() const { return Preview() ? Preview()->PageSize().Y : 0; }
int TqzPreviewPageMargin::ExtentW() const { return Preview() ? Preview()->MinPrintableExtent().X : 0; }
int TqzPreviewPageMargin::ExtentH() const { return Preview() ? Preview()->MinPrintableExtent().Y : 0; }

int TqzPreviewPageMargin::ActualMaxValue() const {
  if (!Bounded()) return fMaxValue == -1 ? INT_MAX : fMaxValue;
  int v = GetMaxLimit();
  if (fMaxValue != -1 && fMaxValue < v) v = fMaxValue;
  // A page too small for the other margins gives no negative bound.
  return std::max(v, 0);
}

int TqzPreviewPageMargin::ActualMinValue() const {
  if (!Bounded()) return fMinValue;
  return std::max(GetMinLimit(), fMinValue);
}

int TqzPreviewPageMargin::LimitValue(int Value) const {
  Value = std::max(Value, ActualMinValue());
  return std::min(Value, ActualMaxValue());
}

void TqzPreviewPageMargin::SetValue(int Value) {
  Value = LimitValue(Value);
  if (Value == fValue) return;
  fValue = Value;
  TCustomqzPreview* p = Preview();
  if (p && !p->ComponentState().Contains(csLoading)) {
    p->DoMarginChanged(this);
    Changed(true);
  }
}

void TqzPreviewPageMargin::SetMinValue(int Value) {
  Value = std::max(Value, 0);
  if (Value == fMinValue) return;
  if (Bounded()) Value = std::max(0, std::min(Value, GetMaxAvailable()));
  fMinValue = Value;
  if (fMaxValue != -1 && fMaxValue < Value) fMaxValue = Value;
  if (fValue < Value) SetValue(Value);
}

void TqzPreviewPageMargin::SetMaxValue(int Value) {
  Value = std::max(Value, -1);
  if (Value == fMaxValue) return;
  fMaxValue = Value;
  if (Value == -1) return;
  if (Value < fMinValue) fMinValue = Value;
  if (fValue > Value) SetValue(Value);
}

void TqzPreviewPageMargin::RestoreDefaults() {
  SetEnabled(true);
  SetMaxValue(-1);
  SetMinValue(0);
  SetValue(GetDefaultValue());
  SetVisible(true);
  fCaptionAssigned = false;
  fCaption.clear();
}

void TqzPreviewPageMargin::Changed(bool All) {
  if (fMargins) fMargins->MarginChanged(All ? nullptr : this);
}

// --- conversions ---

int TqzPreviewPageMargin::PixelsPerInch() const {
  HDC dc = GetDC(nullptr);
  const int r = dc ? GetDeviceCaps(dc, IsVertical() ? LOGPIXELSX : LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return r > 0 ? r : 96;
}

int TqzPreviewPageMargin::GetPixelValue() const {
  const int d = MulDiv(fValue, PixelsPerInch(), 254);
  return Preview() ? MulDiv(d, Preview()->ZoomFactor(), 100) : d;
}

int TqzPreviewPageMargin::ValueToScreen(int Value) const {
  int d = MulDiv(Value, PixelsPerInch(), 254);
  if (Preview()) d = MulDiv(d, Preview()->ZoomFactor(), 100);
  return ValueToPosition(d);
}

int TqzPreviewPageMargin::MinPosition() const {
  return ValueToScreen(IsLeadingEdge() ? ActualMinValue() : ActualMaxValue());
}
int TqzPreviewPageMargin::MaxPosition() const {
  return ValueToScreen(IsLeadingEdge() ? ActualMaxValue() : ActualMinValue());
}

int TqzPreviewPageMargin::ScreenToValue(int Position) const {
  if (Position == MinPosition()) return IsLeadingEdge() ? ActualMinValue() : ActualMaxValue();
  if (Position == MaxPosition()) return IsLeadingEdge() ? ActualMaxValue() : ActualMinValue();
  if (Position == ValueToScreen(fValue)) return fValue;
  int d = PositionToValue(Position);
  if (Preview()) d = MulDiv(d, 100, Preview()->ZoomFactor());
  return LimitValue(MulDiv(d, 254, PixelsPerInch()));
}

TRect TqzPreviewPageMargin::GetPageBounds() const {
  TCustomqzPreview* p = Preview();
  if (!p || p->PageCount() == 0) return TRect();
  const int sel = p->SelPageIndex();
  const int index = sel >= 0 && sel < p->PageCount() ? sel : 0;
  return p->Pages(index)->Bounds();
}

TRect TqzPreviewPageMargin::GetLineBounds() const {
  TRect r = GetPageBounds();
  const int pos = IsDragging() && fDraggingPos != kqzNoDraggingPos ? fDraggingPos : ValueToScreen(fValue);
  if (IsVertical())
    r.Left = r.Right = pos;
  else
    r.Top = r.Bottom = pos;
  return r;
}

TRect TqzPreviewPageMargin::GetHitBounds() const {
  TRect r = GetLineBounds();
  if (IsVertical()) {
    r.Left -= 3;
    r.Right += 3;
  } else {
    r.Top -= 3;
    r.Bottom += 3;
  }
  return r;
}

bool TqzPreviewPageMargin::HasPoint(TPoint P) const { return fVisible && fEnabled && PtInRect(GetHitBounds(), P); }

String TqzPreviewPageMargin::GetHintText() const {
  String text = GetCaption();
  if (TCustomqzPreview* p = Preview()) text += ": " + p->MarginValueToString(ShownValue());
  return text;
}

int TqzPreviewPageMargin::DraggingValue() const {
  return fDraggingPos == kqzNoDraggingPos ? -1 : ScreenToValue(fDraggingPos);
}

int TqzPreviewPageMargin::ShownValue() const {
  return IsDragging() && fDraggingPos != kqzNoDraggingPos ? DraggingValue() : fValue;
}

// --- drawing ---

void TqzPreviewPageMargin::Draw(HDC DC) {
  TCustomqzPreview* p = Preview();
  if (!p || !DC) return;
  const TRect r = GetLineBounds();
  HGDIOBJ old = SelectObject(DC, p->MarginPen());
  SetBkMode(DC, TRANSPARENT);
  MoveToEx(DC, r.Left, r.Top, nullptr);
  LineTo(DC, r.Right, r.Bottom);
  SetBkMode(DC, OPAQUE);
  SelectObject(DC, old);
}

void TqzPreviewPageMargin::Invalidate() {
  TCustomqzPreview* p = Preview();
  if (!p || !p->HandleAllocated()) return;
  TRect r = GetLineBounds();
  if (IsVertical())
    r.Right = r.Left + 1;
  else
    r.Bottom = r.Top + 1;
  InvalidateRect(p->Handle(), &r, false);
}

void TqzPreviewPageMargin::InvertLine(HDC DC) {
  if (!DC) return;
  const TRect r = GetLineBounds();
  if (IsVertical())
    BitBlt(DC, r.Left, r.Top, 1, r.Height(), DC, r.Left, r.Top, DSTINVERT);
  else
    BitBlt(DC, r.Left, r.Top, r.Width(), 1, DC, r.Left, r.Top, DSTINVERT);
}

// --- dragging ---

bool TqzPreviewPageMargin::IsDragging() const { return Preview() && Preview()->DraggingMargin() == this; }

void TqzPreviewPageMargin::BeginDrag() {
  TCustomqzPreview* p = Preview();
  if (!p) return;
  p->DoBeforeDragMargin(this);
  {
    TPreviewDC dc(p);
    InvertLine(dc.DC());
    const TRect page = GetPageBounds();
    if (fScreenStrip) DeleteObject(fScreenStrip);
    fScreenStrip = dc.DC() ? CreateCompatibleBitmap(dc.DC(), IsVertical() ? 1 : std::max(1, page.Width()),
                                                    IsVertical() ? std::max(1, page.Height()) : 1)
                           : nullptr;
  }
  if (p->OptionsHint().Contains(pohShowOnDrag))
    p->CreateMarginHintWindow();
  else
    p->FreeMarginHintWindow();
}

void TqzPreviewPageMargin::SetDraggingPos(int Value) {
  TCustomqzPreview* p = Preview();
  if (!p) return;
  if (Value != kqzNoDraggingPos) Value = qzClamp(Value, MinPosition(), MaxPosition());
  if (Value == fDraggingPos) return;
  {
    TPreviewDC dc(p);
    const TRect page = GetPageBounds();
    auto stripRect = [&](int pos) {
      return IsVertical() ? TRect(pos, page.Top, pos + 1, page.Bottom) : TRect(page.Left, pos, page.Right, pos + 1);
    };
    HDC mem = dc.DC() && fScreenStrip ? CreateCompatibleDC(dc.DC()) : nullptr;
    HGDIOBJ oldBitmap = mem ? SelectObject(mem, fScreenStrip) : nullptr;
    if (mem && fDraggingPos != kqzNoDraggingPos) {
      const TRect r = stripRect(fDraggingPos);
      BitBlt(dc.DC(), r.Left, r.Top, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
    }
    fDraggingPos = Value;
    if (Value != kqzNoDraggingPos) {
      p->ShowMarginHint(this);
      if (mem) {
        const TRect r = stripRect(Value);
        BitBlt(mem, 0, 0, r.Width(), r.Height(), dc.DC(), r.Left, r.Top, SRCCOPY);
      }
      Draw(dc.DC());
    }
    if (mem) {
      SelectObject(mem, oldBitmap);
      DeleteDC(mem);
    }
  }
  if (Value != kqzNoDraggingPos) p->DoDragMargin(this);
}

void TqzPreviewPageMargin::EndDrag() {
  TCustomqzPreview* p = Preview();
  if (!p) return;
  p->FreeMarginHintWindow();
  if (fScreenStrip) DeleteObject(fScreenStrip);
  fScreenStrip = nullptr;
  {
    TPreviewDC dc(p);
    InvertLine(dc.DC());
  }
  p->DoAfterDragMargin(this);
}

// --- the six sides ---

namespace {
TqzPreviewPageMargins* M(const TqzPreviewPageMargin* m) { return m->Margins(); }
int MinHeader(const TqzPreviewPageMargin* m) { return m->Preview() ? m->Preview()->MinHeaderSize() : 0; }
int MinFooter(const TqzPreviewPageMargin* m) { return m->Preview() ? m->Preview()->MinFooterSize() : 0; }
}  // namespace

int TqzPreviewPageMarginLeft::GetMaxLimit() const {
  return std::max(ActualMinValue(), PageW() - ExtentW() - M(this)->Right()->Value());
}
int TqzPreviewPageMarginLeft::GetMaxAvailable() const { return PageW() - M(this)->Right()->Value() - ExtentW(); }
String TqzPreviewPageMarginLeft::GetDefaultCaption() const { return "Left Margin"; }

int TqzPreviewPageMarginRight::GetMaxLimit() const {
  return std::max(ActualMinValue(), PageW() - M(this)->Left()->Value() - ExtentW());
}
int TqzPreviewPageMarginRight::GetMaxAvailable() const { return PageW() - M(this)->Left()->Value() - ExtentW(); }
String TqzPreviewPageMarginRight::GetDefaultCaption() const { return "Right Margin"; }

int TqzPreviewPageMarginTop::GetMaxLimit() const {
  const TqzPreviewPageMargin *b = M(this)->Bottom(), *f = M(this)->Footer();
  return PageH() - std::max({b->Value(), b->MinValue(), f->MinValue() + MinFooter(this)}) - ExtentH();
}
int TqzPreviewPageMarginTop::GetMinLimit() const {
  return std::min(M(this)->Header()->Value() + MinHeader(this), ActualMaxValue());
}
int TqzPreviewPageMarginTop::GetMaxAvailable() const { return PageH() - M(this)->Bottom()->Value() - ExtentH(); }
String TqzPreviewPageMarginTop::GetDefaultCaption() const { return "Top Margin"; }

int TqzPreviewPageMarginBottom::GetMaxLimit() const {
  const TqzPreviewPageMargin *t = M(this)->Top(), *h = M(this)->Header();
  return PageH() - std::max({t->Value(), t->MinValue(), h->MinValue() + MinHeader(this)}) - ExtentH();
}
int TqzPreviewPageMarginBottom::GetMinLimit() const {
  return std::min(M(this)->Footer()->Value() + MinFooter(this), ActualMaxValue());
}
int TqzPreviewPageMarginBottom::GetMaxAvailable() const { return PageH() - M(this)->Top()->Value() - ExtentH(); }
String TqzPreviewPageMarginBottom::GetDefaultCaption() const { return "Bottom Margin"; }

int TqzPreviewPageMarginHeader::GetMaxLimit() const {
  return PageH() - MinHeader(this) - ExtentH() - M(this)->Bottom()->Value();
}
int TqzPreviewPageMarginHeader::GetMaxAvailable() const {
  return PageH() - M(this)->Bottom()->Value() - ExtentH() - MinHeader(this);
}
String TqzPreviewPageMarginHeader::GetDefaultCaption() const { return "Header"; }

int TqzPreviewPageMarginFooter::GetMaxLimit() const {
  return PageH() - M(this)->Top()->Value() - ExtentH() - MinFooter(this);
}
int TqzPreviewPageMarginFooter::GetMaxAvailable() const {
  return PageH() - M(this)->Top()->Value() - ExtentH() - MinFooter(this);
}
String TqzPreviewPageMarginFooter::GetDefaultCaption() const { return "Footer"; }

// --- the margins object ---

TqzPreviewPageMargins::TqzPreviewPageMargins(TCustomqzPreview* APreview) : fPreview(APreview) {
  CreateMargins();
  fCreated = true;
}

TqzPreviewPageMargins::~TqzPreviewPageMargins() = default;

void TqzPreviewPageMargins::CreateMargins() {
  AddMargin(new TqzPreviewPageMarginLeft(this));
  AddMargin(new TqzPreviewPageMarginTop(this));
  AddMargin(new TqzPreviewPageMarginRight(this));
  AddMargin(new TqzPreviewPageMarginBottom(this));
  AddMargin(new TqzPreviewPageMarginHeader(this));
  AddMargin(new TqzPreviewPageMarginFooter(this));
}

TqzPreviewPageMargin* TqzPreviewPageMargins::AddMargin(TqzPreviewPageMargin* Margin) {
  fMargins.emplace_back(Margin);
  return Margin;
}

TqzPreviewPageMargin* TqzPreviewPageMargins::MarginByClass(TClass Class) const {
  for (const auto& m : fMargins)
    if (m->ClassType() == Class) return m.get();
  return nullptr;
}

void TqzPreviewPageMargins::Assign(const TPersistent* Source) {
  if (auto* m = dynamic_cast<const TqzPreviewPageMargins*>(Source)) {
    BeginUpdate();
    try {
      DoAssign(m);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TqzPreviewPageMargins::DoAssign(const TqzPreviewPageMargins* Source) {
  for (int i = 0; i < std::min(Count(), Source->Count()); ++i) Margins(i)->Assign(Source->Margins(i));
}

void TqzPreviewPageMargins::RestoreDefaults() {
  for (int i = 0; i < Count(); ++i) {
    BeginUpdate();
    try {
      Margins(i)->RestoreDefaults();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
}

void TqzPreviewPageMargins::EndUpdate() {
  if (fUpdateCount > 0 && --fUpdateCount == 0) MarginChanged(nullptr);
}

void TqzPreviewPageMargins::MarginChanged(TqzPreviewPageMargin* Margin) {
  if (!fPreview || !fCreated || fPreview->IsUpdating() || fUpdateCount > 0) return;
  if (Margin)
    Margin->Invalidate();
  else
    fPreview->Invalidate();
}

// --- the preview's parts of pages ---

void TCustomqzPreview::InvalidateMargins() {
  if (!fOptionsView.Contains(povMargins) || !fMargins) return;
  for (int i = 0; i < fMargins->Count(); ++i) fMargins->Margins(i)->Invalidate();
}

void TCustomqzPreview::DrawMargins(HDC DC) {
  if (!fMargins) return;
  for (int i = 0; i < fMargins->Count(); ++i)
    if (fMargins->Margins(i)->Visible()) fMargins->Margins(i)->Draw(DC);
}

void TCustomqzPreview::InvalidateBands(int Which) {
  if (!HandleAllocated() || PageCount() == 0) return;
  const TqzPreviewPageMargins* m = fMargins.get();
  const int l = m->Left()->GetPixelValue(), t = m->Top()->GetPixelValue(), r = m->Right()->GetPixelValue(),
            b = m->Bottom()->GetPixelValue(), h = m->Header()->GetPixelValue(), f = m->Footer()->GetPixelValue();
  const TRect client = ClientRect();
  for (int i = 0; i < PageCount(); ++i) {
    if (!Pages(i)->PartVisible()) continue;
    const TRect B = Pages(i)->Bounds();
    TRect band;
    switch (Which) {
      case 0: band = TRect(B.Left + l, B.Top + t, B.Right - r, B.Bottom - b); break;
      case 1: band = TRect(B.Left + l, B.Top + h, B.Right - r, B.Top + t); break;
      default: band = TRect(B.Left + l, B.Bottom - b, B.Right - r, B.Bottom - f); break;
    }
    TRect visible;
    if (Which == 0)
      InvalidateRect(Handle(), &band, false);
    else if (IntersectRect(visible, band, client))
      InvalidateRect(Handle(), &visible, false);
  }
}

void TCustomqzPreview::InvalidatePagesContent() { InvalidateBands(0); }
void TCustomqzPreview::InvalidatePagesHeader() { InvalidateBands(1); }
void TCustomqzPreview::InvalidatePagesFooter() { InvalidateBands(2); }
