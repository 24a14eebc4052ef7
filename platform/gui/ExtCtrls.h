// Timer component of the platform: OnTimer every Interval milliseconds while
// Enabled, on a hidden window of its own and the injectable clock. Besides it
// the extra controls: panels, bevels, splitters, paint boxes and images.
#pragma once

#include <memory>

#include "platform/gui/Controls.h"

class TTimer : public TComponent {
  DECLARE_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return fEnabled; }
  // Switching off and on restarts the interval from the beginning.
  void SetEnabled(bool v);
  Cardinal Interval() const { return fInterval; }
  // 0 stops the timer (it runs again once an interval is set).
  void SetInterval(Cardinal v);
  const TNotifyEvent& OnTimer() const { return fOnTimer; }
  // A timer without a handler never runs.
  void SetOnTimer(const TNotifyEvent& v);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& Message);

  bool fEnabled = true;
  Cardinal fInterval = 1000;
  TNotifyEvent fOnTimer;
  HWND fWindow = nullptr;
};

// ---------------------------------------------------------------------------
// Panels and bevels
// ---------------------------------------------------------------------------

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
  DECLARE_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut BevelInner() const { return fBevelInner; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TBevelCut v);
  int BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int v);
  // bsSingle adds a one-pixel frame outside the bevels.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  // The room bevels, frame and border width take on every side.
  int FrameWidth() const;
  void Dispatch(TMessage& Message) override;

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;

 private:
  TBevelCut fBevelInner = bvNone;
  TBevelCut fBevelOuter = bvRaised;
  int fBevelWidth = 1;
  TBorderStyle fBorderStyle = bsNone;
  TAlignment fAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  DECLARE_CLASS(TPanel, TCustomPanel)
 public:
  using TCustomPanel::TCustomPanel;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
  DECLARE_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return fShape; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return fStyle; }
  void SetStyle(TBevelStyle v);

 protected:
  void Paint() override;

 private:
  TBevelShape fShape = bsBox;
  TBevelStyle fStyle = bsLowered;
};

// ---------------------------------------------------------------------------
// Splitter
// ---------------------------------------------------------------------------

using TCanResizeEvent = TEvent<void(TObject* Sender, int& NewSize, bool& Accept)>;

// Resizes the aligned control next to it (on the side its own Align names)
// while the mouse drags it; neither that control nor the space left for the
// client-aligned rest gets smaller than MinSize.
class TSplitter : public TGraphicControl {
  DECLARE_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* AOwner);
  int MinSize() const { return fMinSize; }
  void SetMinSize(int v) { fMinSize = std::max(1, v); }
  // The control it resizes (found when a drag starts).
  TControl* ResizeControl() const { return fControl; }

  const TNotifyEvent& OnMoved() const { return fOnMoved; }
  void SetOnMoved(TNotifyEvent Value) { fOnMoved = std::move(Value); }
  const TCanResizeEvent& OnCanResize() const { return fOnCanResize; }
  void SetOnCanResize(TCanResizeEvent Value) { fOnCanResize = std::move(Value); }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  TControl* FindControl() const;

 private:
  TNotifyEvent fOnMoved;
  TCanResizeEvent fOnCanResize;
  void ApplySize(int NewSize);
  TControl* fControl = nullptr;
  int fMinSize = 30;
  bool fDragging = false;
  TPoint fDownPos;
  int fStartSize = 0;
  int fMaxSize = 0;
};

// ---------------------------------------------------------------------------
// Paint box and image
// ---------------------------------------------------------------------------

class TPaintBox : public TGraphicControl {
  DECLARE_CLASS(TPaintBox, TGraphicControl)
 public:
  explicit TPaintBox(TComponent* AOwner);
  const TNotifyEvent& OnPaint() const { return fOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { fOnPaint = std::move(Value); }

 protected:
  void Paint() override;

 private:
  TNotifyEvent fOnPaint;
};

class TImage : public TGraphicControl {
  DECLARE_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return fPicture.get(); }
  void SetPicture(const TPicture* v) { fPicture->Assign(v); }
  bool Stretch() const { return fStretch; }
  void SetStretch(bool v);
  bool Center() const { return fCenter; }
  void SetCenter(bool v);
  bool Proportional() const { return fProportional; }
  void SetProportional(bool v);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool v);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool v);
  // Where the picture is drawn (client coordinates).
  TRect DestRect();

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TPicture> fPicture;
  bool fStretch = false;
  bool fCenter = false;
  bool fProportional = false;
  bool fTransparent = false;
  bool fAutoSize = false;
};
