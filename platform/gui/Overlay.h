// Windows drawn over everything else that take no input: the picture that
// follows a drag, drop arrows and sizing lines drawn "on the screen". An
// overlay shows a bitmap at a screen position, frameless, top-most, never
// activated and transparent to the mouse (the window under it gets the
// input); with an alpha below 255 it is translucent. Pixels of the bitmap with
// alpha 0 (and those of its transparent colour, for a transparent bitmap) are
// not part of the window: what lies beneath shows there.
//
// The desktop window stands for the whole screen: what is drawn on its device
// context (GetDC(GetDesktopWindow())) shows in an overlay of its own once the
// DC is released, and reading it back answers what was drawn, so saving the
// pixels under a drawing and copying them back removes the drawing. Nothing
// of the real screen can be read; inverting drawing works on that layer alone.
#pragma once

#include <memory>

#include "platform/gui/Graphics.h"
#include "platform/gui/WinUser.h"

class TOverlayWindow : public TObject {
  DECLARE_CLASS(TOverlayWindow, TObject)
 public:
  // ClassName: the window class it shows under (FindWindow finds it by it).
  explicit TOverlayWindow(const String& ClassName = "KorvadaOverlay");
  ~TOverlayWindow() override;

  // The picture shown, copied; the overlay takes its size.
  void SetBitmap(const TBitmap* bitmap);
  // A copy of the picture shown (pf32bit, alpha 0 where it is see-through).
  void GetBitmap(TBitmap* bitmap) const;
  TSize Size() const;

  TPoint Position() const { return fPosition; }
  void SetPosition(TPoint screenTopLeft);
  TRect BoundsRect() const;

  Byte Alpha() const { return fAlpha; }
  void SetAlpha(Byte alpha);

  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // The window while it is shown (nullptr before): for WindowFromPoint
  // checks and WM_PRINTCLIENT, which paints the picture into a device context.
  HWND Handle() const { return fHandle; }

 private:
  void Apply();
  struct Picture;
  std::unique_ptr<Picture> fPicture;
  TPoint fPosition;
  Byte fAlpha = 255;
  bool fVisible = false;
  HWND fHandle = nullptr;
  String fClassName;
};

// The window that stands for the screen. GetDC and GetWindowDC of it draw on
// the screen's overlay layer; ReleaseDC shows what was drawn.
HWND GetDesktopWindow();
