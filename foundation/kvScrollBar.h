// The scroll bar of the newer controls: the platform scroll bar's model
// (range, page, position, changes, scroll codes), drawn entirely by the
// look-and-feel painter, with its own hit testing, thumb dragging that snaps
// back when the mouse strays too far, auto-repeat of arrows and track areas
// and hot tracking of the part under the mouse.
#pragma once

#include <memory>

#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

class TkvTimer;
class TqzThemeChangedNotificator;

class TkvScrollBar : public TCustomControl {
  DECLARE_CLASS(TkvScrollBar, TCustomControl)
 public:
  explicit TkvScrollBar(TComponent* AOwner);
  ~TkvScrollBar() override;

  TScrollBarKind Kind() const { return fKind; }
  void SetKind(TScrollBarKind Value);
  Integer LargeChange() const { return fLargeChange; }
  void SetLargeChange(Integer Value) { fLargeChange = Value; }
  Integer Max() const { return fMax; }
  void SetMax(Integer Value) { SetScrollParams(fMin, Value, fPosition, fPageSize, true); }
  Integer Min() const { return fMin; }
  void SetMin(Integer Value) { SetScrollParams(Value, fMax, fPosition, fPageSize, true); }
  Integer PageSize() const { return fPageSize; }
  void SetPageSize(Integer Value) { SetScrollParams(fMin, fMax, fPosition, Value, true); }
  Integer Position() const { return fPosition; }
  void SetPosition(Integer Value) { SetScrollParams(fMin, fMax, Value, fPageSize, true); }
  Integer SmallChange() const { return fSmallChange; }
  void SetSmallChange(Integer Value) { fSmallChange = Value; }
  TkvLookAndFeel* LookAndFeel() const { return fLookAndFeel.get(); }
  void SetLookAndFeel(const TkvLookAndFeel* Value) { fLookAndFeel->Assign(Value); }
  // A thumb drag follows the mouse however far it strays from the bar.
  bool UnlimitedTracking() const { return fUnlimitedTracking; }
  void SetUnlimitedTracking(bool Value) { fUnlimitedTracking = Value; }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TScrollEvent& OnScroll() const { return fOnScroll; }
  void SetOnScroll(TScrollEvent Value) { fOnScroll = std::move(Value); }

  // Raises EInvalidOperation when AMax is below AMin or APageSize; the
  // position is clamped into AMin..AMax.
  void SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw = true);
  // Range, small change, page and position at once, the position clamped into the range.
  void SetScrollParams(Integer AMin, Integer AMax, Integer ASmallChange, Integer APageSize, Integer APosition) {
    SetSmallChange(ASmallChange);
    SetScrollParams(AMin, AMax, APosition, APageSize, true);
  }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // The layout: the thumb and the page areas are empty when there is no thumb.
  const TRect& ThumbRect() const { return fThumbRect; }
  const TRect& FirstArrowRect() const { return fFirstArrowRect; }
  const TRect& SecondArrowRect() const { return fSecondArrowRect; }
  const TRect& PageUpRect() const { return fPageUpRect; }
  const TRect& PageDownRect() const { return fPageDownRect; }
  Integer MinThumbLength() const { return fMinThumbLength; }
  TkvScrollBarArea PressedArea() const { return fPressedArea; }
  TkvScrollBarArea HotArea() const { return fHotArea; }
  TkvScrollBarArea HitTest(const TPoint& P);
  // The state a part is painted in now.
  TkvButtonState PartState(TkvScrollBarArea APart);

  void WndProc(TMessage& Message) override;

 protected:
  virtual void Change();
  virtual void Scroll(TScrollCode AScrollCode, Integer& AScrollPos);
  // The look's painter for the scroll-bar theme class.
  virtual TkvLookAndFeelPainterClass Painter();
  void DoScroll(TScrollCode ACode);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void StopTracking();

 private:
  bool Horizontal() const { return fKind == sbHorizontal; }
  Integer TrackLength() const;
  Integer FirstArrowEnd() const;
  Integer PositionFromThumb() const;
  void CalcMinThumbLength();
  void CalcLayout();
  void CalcThumb();
  void CalcPageRects();
  void TimerHandler(TObject* Sender);
  void ThemeChanged(TObject* Sender);
  void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);

  TNotifyEvent fOnChange;
  TScrollEvent fOnScroll;
  std::unique_ptr<TBitmap> fBitmap;
  std::unique_ptr<TkvCanvas> fKvCanvas;
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  std::unique_ptr<TkvTimer> fTimer;
  std::unique_ptr<TqzThemeChangedNotificator> fThemeNotificator;
  TScrollBarKind fKind = sbHorizontal;
  Integer fMin = 0, fMax = 100, fPageSize = 0, fPosition = 0;
  Integer fSmallChange = 1, fLargeChange = 1;
  bool fUnlimitedTracking = false;
  TkvScrollBarArea fPressedArea = sbaNone;
  TkvScrollBarArea fHotArea = sbaNone;
  TPoint fDownPoint;
  Integer fSavedPosition = 0;
  TPoint fSavedThumbOrigin;
  Integer fMinThumbLength = 8;
  TRect fThumbRect, fFirstArrowRect, fSecondArrowRect, fPageUpRect, fPageDownRect;
};

// The system's width of a vertical (cx) and height of a horizontal (cy) scroll bar.
TSize GetSystemScrollBarSize();
