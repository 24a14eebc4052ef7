#include "foundation/kvScrollBar.h"

#include <algorithm>

#include "foundation/kvControls.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvScrollBar)

namespace {

constexpr char kScrollBarRangeText[] = "Eigenschaft Scrollbar außerhalb des zulässigen Bereichs";
constexpr Cardinal kFirstRepeatDelay = 400;
constexpr Cardinal kRepeatInterval = 60;
// How far a thumb drag may stray before the thumb snaps back.
constexpr Integer kTrackToleranceAlong = 34;
constexpr Integer kTrackToleranceAcross = 136;
// The theme parts of the thumb's gripper.
constexpr int kGripperHorizontalPart = 8, kGripperVerticalPart = 9;

bool IsRepeatArea(TkvScrollBarArea AArea) {
  return AArea == sbaLineUp || AArea == sbaLineDown || AArea == sbaPageUp || AArea == sbaPageDown;
}

TScrollCode CodeOf(TkvScrollBarArea AArea) {
  switch (AArea) {
    case sbaLineUp: return scLineUp;
    case sbaLineDown: return scLineDown;
    case sbaPageUp: return scPageUp;
    case sbaPageDown: return scPageDown;
    default: return scTrack;
  }
}

}  // namespace

TSize GetSystemScrollBarSize() { return TSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)); }

TkvScrollBar::TkvScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  fBitmap = std::make_unique<TBitmap>();
  fKvCanvas = std::make_unique<TkvCanvas>(fBitmap->Canvas());
  fLookAndFeel = std::make_unique<TkvLookAndFeel>(this);
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvScrollBar::LookAndFeelChanged));
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csFramed);
  style.Include(csOpaque);
  SetControlStyle(style);
  fThemeNotificator = std::make_unique<TqzThemeChangedNotificator>();
  fThemeNotificator->SetOnThemeChanged(TNotifyEvent(this, &TkvScrollBar::ThemeChanged));
  fTimer = std::make_unique<TkvTimer>(nullptr);
  fTimer->SetEnabled(false);
  fTimer->SetInterval(kFirstRepeatDelay);
  fTimer->SetOnTimer(TNotifyEvent(this, &TkvScrollBar::TimerHandler));
  SetBounds(Left(), Top(), 121, GetSystemScrollBarSize().cy);
  CalcMinThumbLength();
  CalcLayout();
}

TkvScrollBar::~TkvScrollBar() {
  fTimer.reset();
  fThemeNotificator.reset();
  fLookAndFeel.reset();
  fKvCanvas.reset();
  fBitmap.reset();
}

TkvLookAndFeelPainterClass TkvScrollBar::Painter() { return fLookAndFeel->ChoosePainter(totScrollBar); }

void TkvScrollBar::LookAndFeelChanged(TkvLookAndFeel*, TkvLookAndFeelValues) {
  CalcMinThumbLength();
  CalcLayout();
  Invalidate();
}

void TkvScrollBar::SetKind(TScrollBarKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  if (IsComponentLoading(this))
    CalcLayout();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TkvScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(kScrollBarRangeText);
  bool redraw = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (fMin == AMin && fMax == AMax && fPageSize == APageSize && fPosition == APosition) redraw = false;
  fMin = AMin;
  fMax = AMax;
  fPageSize = APageSize;
  // The bar shows its thumb only: a new range or position that leaves the
  // thumb where it is (a line of a long list) paints nothing new.
  const TRect thumb = fThumbRect;
  const bool enabled = Enabled();
  const auto repaintIfMoved = [&] {
    if (redraw && (fThumbRect != thumb || Enabled() != enabled)) Repaint();
  };
  if (fPosition == APosition) {
    CalcThumb();
    repaintIfMoved();
    return;
  }
  SetEnabled(true);
  fPosition = APosition;
  CalcThumb();
  repaintIfMoved();
  Change();
}

void TkvScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect before = BoundsRect();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (BoundsRect() == before || Width() <= 0 || Height() <= 0) return;
  if (fBitmap) fBitmap->SetSize(Width(), Height());
  CalcLayout();
}

void TkvScrollBar::Change() {
  Changed();
  if (fOnChange) fOnChange(this);
}

void TkvScrollBar::Scroll(TScrollCode AScrollCode, Integer& AScrollPos) {
  if (fOnScroll) fOnScroll(this, AScrollCode, AScrollPos);
}

void TkvScrollBar::CalcMinThumbLength() {
  fMinThumbLength = 8;
  if (Painter() != TkvWinXPLookAndFeelPainter::Painter()) return;
  HTHEME theme = GetOpenTheme(totScrollBar);
  if (!theme) return;
  // The native look keeps room for the gripper on the thumb.
  const int part = Horizontal() ? kGripperHorizontalPart : kGripperVerticalPart;
  TSize minimum, actual;
  if (!SUCCEEDED(qzUxTheme::GetThemePartSize(theme, nullptr, part, 1, nullptr, TS_MIN, minimum))) return;
  Integer length = Horizontal() ? minimum.cx : minimum.cy;
  if (SUCCEEDED(qzUxTheme::GetThemePartSize(theme, nullptr, part, 1, nullptr, TS_TRUE, actual)))
    length = std::max(length, (Horizontal() ? actual.cx : actual.cy) + 4);
  fMinThumbLength = length <= 7 ? 8 : length;
}

Integer TkvScrollBar::FirstArrowEnd() const { return Horizontal() ? fFirstArrowRect.Right : fFirstArrowRect.Bottom; }

Integer TkvScrollBar::TrackLength() const {
  return Horizontal() ? fSecondArrowRect.Left - fFirstArrowRect.Right : fSecondArrowRect.Top - fFirstArrowRect.Bottom;
}

void TkvScrollBar::CalcLayout() {
  const Integer length = Horizontal() ? Width() : Height();
  const TSize system = GetSystemScrollBarSize();
  const Integer a = std::min(Horizontal() ? system.cy : system.cx, length / 2);
  if (Horizontal()) {
    fFirstArrowRect = Bounds(0, 0, a, Height());
    fSecondArrowRect = Bounds(Width() - a, 0, a, Height());
  } else {
    fFirstArrowRect = Bounds(0, 0, Width(), a);
    fSecondArrowRect = Bounds(0, Height() - a, Width(), a);
  }
  CalcThumb();
}

void TkvScrollBar::CalcThumb() {
  fThumbRect = TRect();
  if (Enabled()) {
    const Integer track = TrackLength();
    Integer length = 0, offset = 0;
    bool thumb = false;
    if (fPageSize > 0) {
      length = std::min(track, MulDiv(fPageSize, track, fMax - fMin + 1));
      if (track >= fMinThumbLength && fMax != fMin) {
        thumb = true;
        length = std::max(length, fMinThumbLength);
        // A page covering the whole range leaves the thumb at the start.
        const Integer d = fMax - fMin - fPageSize + 1;
        if (d > 0) offset = MulDiv(track - length, std::min(fPosition - fMin, d), d);
      }
    } else {
      length = GetSystemMetrics(Horizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
      if (track >= length) {
        thumb = true;
        if (track - length > 0 && fMax != fMin) offset = MulDiv(track - length, fPosition - fMin, fMax - fMin);
      }
    }
    if (thumb) {
      const Integer start = FirstArrowEnd() + offset;
      fThumbRect = Horizontal() ? TRect(start, 0, start + length, Height()) : TRect(0, start, Width(), start + length);
    }
  }
  CalcPageRects();
}

void TkvScrollBar::CalcPageRects() {
  if (fThumbRect.IsEmpty()) {
    fPageUpRect = TRect();
    fPageDownRect = TRect();
    return;
  }
  if (Horizontal()) {
    fPageUpRect = TRect(fFirstArrowRect.Right, 0, fThumbRect.Left, Height());
    fPageDownRect = TRect(fThumbRect.Right, 0, fSecondArrowRect.Left, Height());
  } else {
    fPageUpRect = TRect(0, fFirstArrowRect.Bottom, Width(), fThumbRect.Top);
    fPageDownRect = TRect(0, fThumbRect.Bottom, Width(), fSecondArrowRect.Top);
  }
}

Integer TkvScrollBar::PositionFromThumb() const {
  Integer n = fMax - fMin;
  if (fPageSize > 0) n += 1 - fPageSize;
  const Integer thumbLength = Horizontal() ? fThumbRect.Width() : fThumbRect.Height();
  const Integer room = TrackLength() - thumbLength;
  // A thumb filling the whole track has nowhere to go.
  if (room <= 0) return fMin;
  const Integer start = Horizontal() ? fThumbRect.Left : fThumbRect.Top;
  return std::clamp(fMin + MulDiv(n, start - FirstArrowEnd(), room), fMin, fMax);
}

TkvScrollBarArea TkvScrollBar::HitTest(const TPoint& P) {
  if (!ClientRect().Contains(P)) return sbaNone;
  if (fFirstArrowRect.Contains(P)) return sbaLineUp;
  if (fSecondArrowRect.Contains(P)) return sbaLineDown;
  if (fThumbRect.IsEmpty()) return sbaNone;
  if (fThumbRect.Contains(P)) return sbaThumb;
  if (fPageUpRect.Contains(P)) return sbaPageUp;
  if (fPageDownRect.Contains(P)) return sbaPageDown;
  return sbaNone;
}

void TkvScrollBar::DoScroll(TScrollCode ACode) {
  Integer pos = fPosition;
  switch (ACode) {
    case scLineUp: pos -= fSmallChange; break;
    case scLineDown: pos += fSmallChange; break;
    case scPageUp: pos -= fLargeChange; break;
    case scPageDown: pos += fLargeChange; break;
    case scTop: pos = fMin; break;
    case scBottom: pos = fMax; break;
    default: break;
  }
  pos = std::clamp(pos, fMin, fMax);
  Scroll(ACode, pos);
  pos = std::clamp(pos, fMin, fMax);
  if (pos == fPosition) return;
  if (ACode == scTrack) {
    fPosition = pos;
    // During a drag the thumb follows the mouse, not the position.
    if (fPressedArea != sbaThumb) CalcThumb();
    Repaint();
  } else {
    SetPosition(pos);
  }
}

TkvButtonState TkvScrollBar::PartState(TkvScrollBarArea APart) {
  if (!Enabled()) return kvbsDisabled;
  if (APart == sbaThumb && !Painter()->ButtonHotTracks()) return kvbsNormal;
  if (fPressedArea != sbaNone) return APart == fPressedArea && APart == fHotArea ? kvbsPressed : kvbsNormal;
  return APart == fHotArea ? kvbsHot : kvbsNormal;
}

void TkvScrollBar::Paint() {
  TkvLookAndFeelPainterClass painter = Painter();
  const bool horizontal = Horizontal();
  if (fThumbRect.IsEmpty())
    painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, ClientRect(), sbaPageUp,
                                Enabled() ? kvbsNormal : kvbsDisabled);
  else
    painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, fThumbRect, sbaThumb, PartState(sbaThumb));
  painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, fFirstArrowRect, sbaLineUp, PartState(sbaLineUp));
  painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, fSecondArrowRect, sbaLineDown, PartState(sbaLineDown));
  if (!fPageUpRect.IsEmpty())
    painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, fPageUpRect, sbaPageUp, PartState(sbaPageUp));
  if (!fPageDownRect.IsEmpty())
    painter->PaintScrollBarPart(fKvCanvas.get(), horizontal, fPageDownRect, sbaPageDown, PartState(sbaPageDown));
  Canvas()->Draw(0, 0, fBitmap.get());
}

void TkvScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p(X, Y);
  const TkvScrollBarArea area = HitTest(p);
  if (area == sbaNone) return;
  if (area == sbaThumb) {
    fDownPoint = p;
    fSavedPosition = fPosition;
    fSavedThumbOrigin = TPoint(fThumbRect.Left, fThumbRect.Top);
    DoScroll(scTrack);
  }
  fPressedArea = area;
  fHotArea = area;
  if (area != sbaThumb) {
    DoScroll(CodeOf(area));
    fTimer->SetInterval(kFirstRepeatDelay);
    fTimer->SetEnabled(true);
  }
  Repaint();
}

void TkvScrollBar::TimerHandler(TObject*) {
  if (!MouseCapture() || !IsRepeatArea(fPressedArea)) {
    StopTracking();
    return;
  }
  if (fTimer->Interval() == kFirstRepeatDelay) fTimer->SetInterval(kRepeatInterval);
  DoScroll(CodeOf(fPressedArea));
  TPoint cursor;
  GetCursorPos(cursor);
  if (HitTest(ScreenToClient(cursor)) != fPressedArea) fTimer->SetEnabled(false);
}

void TkvScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TPoint p(X, Y);
  const TkvScrollBarArea area = HitTest(p);
  if (fPressedArea != sbaThumb) {
    if (fPressedArea != sbaNone) fTimer->SetEnabled(area == fPressedArea);
    if (area != fHotArea) {
      fHotArea = area;
      if (Painter()->ButtonHotTracks()) Repaint();
    }
    return;
  }
  TRect tolerance = ClientRect();
  if (Horizontal())
    InflateRect(tolerance, kTrackToleranceAlong, kTrackToleranceAcross);
  else
    InflateRect(tolerance, kTrackToleranceAcross, kTrackToleranceAlong);
  if (fUnlimitedTracking || tolerance.Contains(p)) {
    const Integer delta = Horizontal() ? p.X - fDownPoint.X : p.Y - fDownPoint.Y;
    if (delta == 0) return;
    const Integer length = Horizontal() ? fThumbRect.Width() : fThumbRect.Height();
    const Integer last = (Horizontal() ? fSecondArrowRect.Left : fSecondArrowRect.Top) - length;
    const Integer start =
        std::max(FirstArrowEnd(), std::min((Horizontal() ? fSavedThumbOrigin.X : fSavedThumbOrigin.Y) + delta, last));
    if (Horizontal())
      fThumbRect = TRect(start, 0, start + length, Height());
    else
      fThumbRect = TRect(0, start, Width(), start + length);
    CalcPageRects();
    Repaint();
    const Integer pos = PositionFromThumb();
    if (pos != fPosition) {
      fPosition = pos;
      DoScroll(scTrack);
    }
  } else if (fPosition != fSavedPosition) {
    SetPosition(fSavedPosition);
    DoScroll(scTrack);
  }
}

void TkvScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  StopTracking();
  fHotArea = HitTest(TPoint(X, Y));
}

void TkvScrollBar::StopTracking() {
  if (fPressedArea == sbaNone) return;
  if (fPressedArea == sbaThumb) {
    fPosition = PositionFromThumb();
    DoScroll(scPosition);
  }
  fTimer->SetEnabled(false);
  fPressedArea = sbaNone;
  fHotArea = sbaNone;
  DoScroll(scEndScroll);
  CalcThumb();
  Invalidate();
}

void TkvScrollBar::ThemeChanged(TObject*) {
  CalcMinThumbLength();
  CalcLayout();
  RebuildScrollTrackBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TkvScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CN_HSCROLL:
    case CN_VSCROLL:
      DoScroll(static_cast<TScrollCode>(LOWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      TCustomControl::WndProc(Message);
      // A drag or an auto-repeat whose capture went elsewhere ends here.
      StopTracking();
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      if (!Enabled()) StopTracking();
      CalcThumb();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::WndProc(Message);
      if (!Visible()) StopTracking();
      return;
    case CM_SYSCOLORCHANGE:
      RebuildScrollTrackBitmaps();
      TCustomControl::WndProc(Message);
      return;
    case CN_CTLCOLORSCROLLBAR:
      RebuildScrollTrackBitmaps();
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      if (Painter()->ButtonHotTracks() || IsRepeatArea(fPressedArea)) Invalidate();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      if (fPressedArea != sbaThumb) {
        fHotArea = sbaNone;
        Invalidate();
      }
      return;
    default: TCustomControl::WndProc(Message);
  }
}
