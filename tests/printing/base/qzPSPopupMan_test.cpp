// The popup-menu controller, fill patterns, the draw-mode images, message
// windows and the images of the printing system's image module.
#include "printing/base/qzPSPopupMan.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "printing/base/qzPSFillPatterns.h"
#include "printing/base/qzPSUtl.h"

namespace {

class TFailingMenu : public TPopupMenu {
  DECLARE_CLASS(TFailingMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  void Popup(int, int) override { throw EInvalidOperation("no menu today"); }
};
IMPLEMENT_CLASS(TFailingMenu)

}  // namespace

TEST(qzPSPopupMan, ControlsRegisterOnceAndAFailingMenuGoesToTheApplication) {
  TqzPSPopupMenuController* c = PSPopupMenuController();
  TForm form(nullptr);
  c->RegisterControl(&form);
  c->RegisterControl(&form);
  EXPECT_TRUE(c->IsControlRegistered(&form));
  const int count = c->ControlCount();
  c->UnregisterControl(&form);
  EXPECT_EQ(c->ControlCount(), count - 1);
  String reported;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject*, const Exception& e) { reported = e.Message(); }, &reported));
  TFailingMenu menu(nullptr);
  c->Popup(10, 10, &menu, &form);
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(reported, "no menu today");
  EXPECT_EQ(menu.PopupComponent(), &form);
  c->Popup(10, 10, nullptr, &form);  // no menu: nothing
}

TEST(qzPSPopupMan, FillPatternsAndTheirFactory) {
  TqzPSSolidFillPattern solid;
  TqzPSGray50FillPattern gray;
  EXPECT_TRUE(solid.Solid());
  EXPECT_FALSE(gray.Solid());
  TBitmap b;
  gray.MakeBitmap(&b);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clWhite);
  EXPECT_EQ(PSFillPatternFactory()->Classes().First(), TqzPSSolidFillPattern::StaticClass());
  EXPECT_EQ(PSFillPatternFactory()->Classes().Count(), 2);
}

TEST(qzPSPopupMan, DrawModeImagesMessageWindowsAndTheImageModule) {
  TCustomImageList* images = GetDrawModeImages();
  ASSERT_EQ(images->Count(), 4);
  EXPECT_EQ(GetDrawModeImages(), images);  // shared
  // Odd/even and chess differ from strict; strict has no shaded cell.
  TBitmap strict(16, 16), chess(16, 16);
  images->Draw(strict.Canvas(), 0, 0, 0);
  images->Draw(chess.Canvas(), 0, 0, 2);
  int shadedStrict = 0, shadedChess = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      shadedStrict += strict.Canvas()->Pixels(x, y) == clSilver;
      shadedChess += chess.Canvas()->Pixels(x, y) == clSilver;
    }
  EXPECT_EQ(shadedStrict, 0);
  EXPECT_GT(shadedChess, 10);
  int got = 0;
  HWND w = AllocateMessageWindow(TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg == WM_APP) ++got;
      },
      &got));
  SendMessage(w, WM_APP, 0, 0);
  DeallocateMessageWindow(w);
  EXPECT_EQ(got, 1);
  TBitmap missing;
  EXPECT_THROW(LoadBitmapFromImageModule(&missing, "IDB_QZPS_NOT_THERE"), Exception);
}

TEST(qzPSPopupMan, TheImageModuleGivesBitmapsAndIconsMadeOfThem) {
  TBitmap bitmap;
  LoadBitmapFromImageModule(&bitmap, "KV_ARROWBITMAP");
  ASSERT_GT(bitmap.Width(), 0);
  TIcon icon;
  LoadIconFromImageModule(&icon, "KV_ARROWBITMAP");
  EXPECT_EQ(icon.Width(), bitmap.Width());
  EXPECT_EQ(icon.Height(), bitmap.Height());
}
