// Overlay windows: they take no input and never activate, they show the
// picture they were given, and the desktop window's drawing shows in one.
#include "platform/gui/Overlay.h"

#include <gtest/gtest.h>

#include "WinTestSupport.h"

namespace {

class OverlayTest : public WinTest {
 protected:
  static TBitmap* Picture(int w, int h, TColor color) {
    auto* b = new TBitmap(w, h);
    b->Canvas()->Brush()->SetColor(color);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    return b;
  }
};

TEST_F(OverlayTest, AnOverlayTakesNoInputAndNeverActivates) {
  TProbe* probe = AddProbe(Form, "Probe", 10, 10, 100, 60);
  ShowForm();
  probe->SetFocus();
  const TPoint inside = ScreenOf(probe, 20, 20);
  std::unique_ptr<TBitmap> picture(Picture(50, 30, clRed));
  TOverlayWindow overlay;
  overlay.SetBitmap(picture.get());
  overlay.SetPosition(inside - TPoint(5, 5));
  overlay.Show();
  Pump();
  ASSERT_NE(overlay.Handle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(overlay.Handle()));
  EXPECT_TRUE(IsTopMost(overlay.Handle()));
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(GetFocus(), probe->Handle());
  EXPECT_EQ(WindowFromPoint(inside), probe->Handle());

  probe->Log.clear();
  Press(inside);
  Release(inside);
  EXPECT_EQ(probe->Log, (std::vector<std::string>{"WM_LBUTTONDOWN", "MouseDown", "WM_LBUTTONUP", "WM_CAPTURECHANGED",
                                                  "Click", "MouseUp"}));
  EXPECT_EQ(GetActiveWindow(), Form->Handle());

  overlay.Hide();
  EXPECT_FALSE(IsWindowVisible(overlay.Handle()));
}

TEST_F(OverlayTest, ItShowsThePictureItWasGivenWithItsSeeThroughPixels) {
  ShowForm();
  std::unique_ptr<TBitmap> picture(Picture(20, 10, clRed));
  picture->Canvas()->SetPixels(3, 4, clBlue);
  picture->Canvas()->Brush()->SetColor(clLime);
  picture->Canvas()->FillRect(TRect(10, 0, 20, 10));  // the right half is see-through
  picture->SetTransparentColor(clLime);
  picture->SetTransparent(true);
  TOverlayWindow overlay;
  overlay.SetBitmap(picture.get());
  overlay.SetPosition(TPoint(400, 300));
  overlay.SetAlpha(180);
  overlay.Show();
  EXPECT_EQ(overlay.BoundsRect(), TRect(400, 300, 420, 310));
  TRect bounds;
  GetWindowRect(overlay.Handle(), bounds);
  EXPECT_EQ(bounds, TRect(400, 300, 420, 310));
  TRect shape;
  ASSERT_TRUE(GetWindowRgnBox(overlay.Handle(), shape));
  EXPECT_EQ(shape, TRect(0, 0, 10, 10)) << "only the drawn half is window";
  Byte alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(overlay.Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 180);
  EXPECT_TRUE(flags & LWA_ALPHA);

  // What the window paints: into a foreign DC and into its own buffer.
  TBitmap printed(20, 10);
  SendMessage(overlay.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.Canvas()->Handle()), PRF_CLIENT);
  EXPECT_EQ(printed.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(printed.Canvas()->Pixels(3, 4), clBlue);
  UpdateWindow(overlay.Handle());
  HDC own = GetDC(overlay.Handle());
  EXPECT_EQ(GetPixel(own, 3, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(own, 5, 5), RGB(255, 0, 0));
  ReleaseDC(overlay.Handle(), own);

  TBitmap copy;
  overlay.GetBitmap(&copy);
  ASSERT_EQ(copy.Width(), 20);
  EXPECT_EQ(copy.ScanLine(4)[3], 0xFF0000FFu);
  EXPECT_EQ(copy.ScanLine(4)[15] >> 24, 0u) << "the transparent colour is see-through";

  overlay.SetPosition(TPoint(410, 320));
  GetWindowRect(overlay.Handle(), bounds);
  EXPECT_EQ(bounds, TRect(410, 320, 430, 330));
}

// Drop arrows as a tree list draws them "on the screen": save what is under
// them, draw, and copy the saved pixels back to remove them.
TEST_F(OverlayTest, DrawingOnTheDesktopShowsInAnOverlayAndSavedPixelsTakeItAway) {
  ShowForm();
  const TRect arrows(300, 200, 311, 240);
  TBitmap saved(arrows.Width(), arrows.Height());

  HDC screen = GetDC(GetDesktopWindow());
  TSize extent;
  ASSERT_TRUE(GetTextExtentPoint32(screen, "Wg", &extent));
  EXPECT_GT(extent.cx, 2) << "the desktop DC measures as well";
  BitBlt(saved.Canvas()->Handle(), 0, 0, arrows.Width(), arrows.Height(), screen, arrows.Left, arrows.Top, SRCCOPY);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(screen, arrows, green);
  DeleteObject(green);
  ReleaseDC(GetDesktopWindow(), screen);

  HWND layer = FindWindow("KorvadaDesktopLayer", "");
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(IsWindowVisible(layer));
  TRect shown;
  GetWindowRect(layer, shown);
  EXPECT_EQ(shown, arrows);
  EXPECT_EQ(WindowFromPoint(TPoint(305, 210)), Form->Handle()) << "the drawing takes no input";

  screen = GetDC(GetDesktopWindow());
  EXPECT_EQ(GetPixel(screen, 305, 210), RGB(0, 255, 0)) << "reading back answers what was drawn";
  BitBlt(screen, arrows.Left, arrows.Top, arrows.Width(), arrows.Height(), saved.Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(GetDesktopWindow(), screen);
  EXPECT_FALSE(IsWindowVisible(layer));
}

TEST_F(OverlayTest, AFormsAlphaBlendMakesItTranslucent) {
  Form->SetAlphaBlendValue(128);
  EXPECT_FALSE(Form->AlphaBlend());
  ShowForm();
  Byte alpha = 0;
  DWORD flags = 0;
  GetLayeredWindowAttributes(Form->Handle(), nullptr, &alpha, &flags);
  EXPECT_FALSE(flags & LWA_ALPHA);
  Form->SetAlphaBlend(true);
  ASSERT_TRUE(GetLayeredWindowAttributes(Form->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
  Form->SetAlphaBlendValue(200);
  GetLayeredWindowAttributes(Form->Handle(), nullptr, &alpha, &flags);
  EXPECT_EQ(alpha, 200);
  Form->SetAlphaBlend(false);
  GetLayeredWindowAttributes(Form->Handle(), nullptr, &alpha, &flags);
  EXPECT_FALSE(flags & LWA_ALPHA);
}

TEST_F(OverlayTest, AFormsTransparentColorGoesToTheLayeredAttributesBesideTheAlpha) {
  Form->SetTransparentColorValue(clBtnFace);
  EXPECT_FALSE(Form->TransparentColor());
  ShowForm();
  Cardinal key = 1;
  Byte alpha = 0;
  DWORD flags = 0;
  GetLayeredWindowAttributes(Form->Handle(), &key, &alpha, &flags);
  EXPECT_FALSE(flags & LWA_COLORKEY);
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(100);
  Form->SetTransparentColor(true);
  ASSERT_TRUE(GetLayeredWindowAttributes(Form->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(key, Cardinal(ColorToRGB(clBtnFace))) << "a system colour is handed on as its RGB value";
  EXPECT_EQ(flags, LWA_COLORKEY | LWA_ALPHA);
  EXPECT_EQ(alpha, 100);
  Form->SetTransparentColorValue(clRed);
  GetLayeredWindowAttributes(Form->Handle(), &key, &alpha, &flags);
  EXPECT_EQ(key, Cardinal(clRed));
  Form->SetTransparentColor(false);
  GetLayeredWindowAttributes(Form->Handle(), &key, &alpha, &flags);
  EXPECT_EQ(flags, LWA_ALPHA);
}

}  // namespace
