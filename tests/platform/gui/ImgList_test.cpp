// Image lists: adding with masks, drawing styles, the disabled look,
// overlays, change links and the drag-image state.
#include <gtest/gtest.h>

#include "platform/gui/ImgList.h"
#include "platform/gui/SysServices.h"

namespace {

// A strip of n 4x4 images: image k is filled with colours[k], its bottom-left pixel lime.
std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> colours) {
  auto b = std::make_unique<TBitmap>(4 * int(colours.size()), 4);
  int k = 0;
  for (TColor c : colours) {
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(Bounds(4 * k, 0, 4, 4));
    b->Canvas()->SetPixels(4 * k, 3, clLime);
    ++k;
  }
  return b;
}

std::unique_ptr<TBitmap> Target(TColor background = clAqua) {
  auto t = std::make_unique<TBitmap>(8, 8);
  t->Canvas()->Brush()->SetColor(background);
  t->Canvas()->FillRect(Rect(0, 0, 8, 8));
  return t;
}

}  // namespace

TEST(ImageList, AddMaskedSplitsAStripAndMasksTheColour) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed, clBlue});
  EXPECT_EQ(list.AddMasked(strip.get(), clDefault), 0);  // the strip's own transparent colour: lime
  EXPECT_EQ(list.Count(), 2);
  auto t = Target();
  list.Draw(t->Canvas(), 2, 2, 1);
  EXPECT_EQ(t->Canvas()->Pixels(3, 3), clBlue);
  EXPECT_EQ(t->Canvas()->Pixels(2, 5), clAqua);  // the masked pixel shows the background
  EXPECT_EQ(t->Canvas()->Pixels(6, 6), clAqua);  // outside the image

  TBitmap image, mask;
  list.GetBitmap(0, &image);
  list.GetMask(0, &mask);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(mask.Canvas()->Pixels(0, 3), clWhite);
  EXPECT_EQ(mask.Canvas()->Pixels(1, 1), clBlack);

  auto other = Strip({clYellow});
  list.ReplaceMasked(0, other.get(), clYellow);  // now everything but the lime pixel is masked
  auto t2 = Target();
  list.Draw(t2->Canvas(), 0, 0, 0);
  EXPECT_EQ(t2->Canvas()->Pixels(1, 1), clAqua);
  EXPECT_EQ(t2->Canvas()->Pixels(0, 3), clLime);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, AddWithMaskBitmapAndBackgroundColour) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed});
  TBitmap mask(4, 4);
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, 4, 4));
  mask.Canvas()->SetPixels(3, 0, clWhite);
  list.Add(strip.get(), &mask);
  list.SetBkColor(clYellow);
  auto t = Target();
  list.Draw(t->Canvas(), 0, 0, 0);
  EXPECT_EQ(t->Canvas()->Pixels(3, 0), clYellow);  // dsNormal fills masked pixels with BkColor
  EXPECT_EQ(t->Canvas()->Pixels(0, 3), clLime);    // not masked by the bitmap
  list.Draw(t->Canvas(), 0, 0, 0, dsTransparent, itImage);
  list.SetBkColor(clNone);
  auto t2 = Target();
  list.Draw(t2->Canvas(), 0, 0, 0, dsTransparent, itImage);
  EXPECT_EQ(t2->Canvas()->Pixels(3, 0), clAqua);
  list.Draw(t2->Canvas(), 4, 4, 0, dsNormal, itMask);
  EXPECT_EQ(t2->Canvas()->Pixels(5, 5), clBlack);
  EXPECT_EQ(t2->Canvas()->Pixels(7, 4), clAqua);
}

TEST(ImageList, SelectedStyleBlendsAndDisabledLookIsEmbossed) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clBlack});
  list.AddMasked(strip.get(), clLime);
  list.SetBlendColor(clWhite);
  auto t = Target();
  list.Draw(t->Canvas(), 0, 0, 0, dsSelected, itImage);
  EXPECT_EQ(ColorToRGB(t->Canvas()->Pixels(1, 1)), RGB(128, 128, 128));
  list.Draw(t->Canvas(), 0, 0, 0, dsFocus, itImage);
  EXPECT_EQ(ColorToRGB(t->Canvas()->Pixels(1, 1)), RGB(64, 64, 64));

  auto d = Target();
  list.Draw(d->Canvas(), 2, 2, 0, false);
  const TColor shadow = TColor(GetSysColor(COLOR_BTNSHADOW)), hi = TColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(d->Canvas()->Pixels(3, 3), shadow);
  EXPECT_EQ(d->Canvas()->Pixels(2, 5), clAqua);  // masked, and nothing above-left of it
  EXPECT_EQ(d->Canvas()->Pixels(6, 6), hi);      // the highlight one pixel right and down
  EXPECT_EQ(d->Canvas()->Pixels(6, 3), hi);
  EXPECT_EQ(d->Canvas()->Pixels(6, 2), clAqua);
}

TEST(ImageList, OverlayIsDrawnOverTheImage) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed, clBlue});
  list.AddMasked(strip.get(), clLime);
  TBitmap dot(4, 4);
  dot.Canvas()->Brush()->SetColor(clLime);
  dot.Canvas()->FillRect(Rect(0, 0, 4, 4));
  dot.Canvas()->SetPixels(3, 3, clYellow);
  const int o = list.AddMasked(&dot, clLime);
  EXPECT_TRUE(list.Overlay(o, 0));
  EXPECT_FALSE(list.Overlay(99, 1));
  auto t = Target();
  list.DrawOverlay(t->Canvas(), 0, 0, 1, 0);
  EXPECT_EQ(t->Canvas()->Pixels(3, 3), clYellow);
  EXPECT_EQ(t->Canvas()->Pixels(1, 1), clBlue);
}

TEST(ImageList, ChangeLinksAreNotifiedAndClearedWithTheList) {
  TChangeLink link;
  int changes = 0;
  link.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  {
    TImageList list(nullptr, 4, 4);
    list.RegisterChanges(&link);
    EXPECT_EQ(link.Sender(), &list);
    auto strip = Strip({clRed});
    list.AddMasked(strip.get(), clLime);
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.AddMasked(strip.get(), clLime);
    list.AddMasked(strip.get(), clLime);
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.SetWidth(8);  // a new size empties the list
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_EQ(link.Sender(), nullptr);
}

TEST(ImageList, PlatformCallsAndImageInfoCopies) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed, clGreen});
  list.AddMasked(strip.get(), clLime);
  TImageInfo info;
  ASSERT_TRUE(ImageList_GetImageInfo(list.Handle(), 1, &info));
  EXPECT_EQ(info.rcImage, Rect(0, 0, 4, 4));
  EXPECT_EQ(info.hbmImage->Pixel(1, 1), ColorToRGB(clGreen));
  EXPECT_EQ(info.hbmMask->Pixel(0, 3), 0xFFFFFFu);
  EXPECT_EQ(ImageList_Add(list.Handle(), info.hbmImage, info.hbmMask), 2);
  DeleteObject(info.hbmImage);  // copies: the list keeps its own
  DeleteObject(info.hbmMask);
  auto t = Target();
  EXPECT_TRUE(ImageList_DrawEx(list.Handle(), 2, t->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL));
  EXPECT_EQ(t->Canvas()->Pixels(1, 1), clGreen);
  EXPECT_EQ(t->Canvas()->Pixels(0, 3), clAqua);
  EXPECT_FALSE(ImageList_Draw(list.Handle(), 9, t->Canvas()->Handle(), 0, 0, ILD_NORMAL));
}

TEST(DragImageList, KeepsTheDragState) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed});
  list.AddMasked(strip.get(), clLime);
  int notices = 0;
  list.SetOnDragStateChange(TNotifyEvent::Function([&](TObject*) { ++notices; }, &notices));
  EXPECT_FALSE(list.DragMove(1, 1));
  EXPECT_TRUE(list.SetDragImage(0, 2, 1));
  EXPECT_TRUE(list.BeginDrag(100, 50));
  EXPECT_TRUE(list.DragImageVisible());
  EXPECT_EQ(list.DragImageRect(), Rect(98, 49, 102, 53));
  EXPECT_TRUE(ImageList_DragShowNolock(false));
  EXPECT_FALSE(list.DragImageVisible());
  EXPECT_TRUE(list.DragMove(120, 60));
  EXPECT_EQ(list.DragPosition(), TPoint(120, 60));
  EXPECT_TRUE(list.EndDrag());
  EXPECT_FALSE(list.Dragging());
  EXPECT_FALSE(ImageList_DragShowNolock(true));
  EXPECT_GE(notices, 4);
}

TEST(ImageList, AlphaImagesBlendOverTheBackground) {
  TImageList list(nullptr, 2, 1);
  TBitmap b(2, 1);
  b.SetPixelFormat(pf32bit);
  b.ScanLine(0)[0] = 0x80FF0000u;  // half-transparent red
  b.ScanLine(0)[1] = 0x00000000u;  // fully transparent
  list.Add(&b, nullptr);
  TBitmap t(2, 1);
  t.Canvas()->Brush()->SetColor(clBlue);
  t.Canvas()->FillRect(Rect(0, 0, 2, 1));
  list.Draw(t.Canvas(), 0, 0, 0);
  const COLORREF mixed = ColorToRGB(t.Canvas()->Pixels(0, 0));
  EXPECT_NEAR(GetRValue(mixed), 128, 1);
  EXPECT_NEAR(GetBValue(mixed), 127, 1);
  EXPECT_EQ(t.Canvas()->Pixels(1, 0), clBlue);
  TBitmap copy;
  list.GetBitmap(0, &copy);
  EXPECT_EQ(copy.PixelFormat(), pf32bit);
  EXPECT_EQ(copy.ScanLine(0)[0], 0x80FF0000u);
}

TEST(ImageList, DrawsScaledOnADCWhoseMappingScales) {
  TImageList list(nullptr, 4, 4);
  auto strip = Strip({clRed});
  list.AddMasked(strip.get(), clLime);
  auto t = Target();
  HDC dc = t->Canvas()->Handle();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  list.Draw(t->Canvas(), 0, 0, 0);
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(t->Canvas()->Pixels(7, 0), clRed);  // four pixels drawn as eight
  EXPECT_EQ(t->Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(t->Canvas()->Pixels(1, 6), clAqua);  // the masked pixel, twice the size
  EXPECT_EQ(t->Canvas()->Pixels(0, 7), clAqua);
}
