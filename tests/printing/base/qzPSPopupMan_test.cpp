// The popup-menu controller, fill patterns, the draw-mode images, message
// windows and the images of the printing system's image module.
#include "printing/base/qzPSPopupMan.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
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

// A menu that records where it was asked to show, and for whom.
class TRecordingMenu : public TPopupMenu {
  DECLARE_CLASS(TRecordingMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  void Popup(int X, int Y) override { Shown.push_back({TPoint(X, Y), PopupComponent()}); }
  struct TShown {
    TPoint Pt;
    TComponent* For;
  };
  std::vector<TShown> Shown;
};
IMPLEMENT_CLASS(TRecordingMenu)

void Pump() { Application->ProcessMessages(); }

void RightClick(TControl* Control, TPoint Client) {
  const TPoint pt = Control->ClientToScreen(Client);
  InputMouseMove(pt);
  InputMouseButton(pt, TInputButton::Right, true);
  InputMouseButton(pt, TInputButton::Right, false);
  Pump();
}

void Tap(Word Key) {
  InputKey(Key, true);
  InputKey(Key, false);
  Pump();
}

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

TEST(qzPSPopupMan, TheHooksShowARegisteredControlsMenuForTheRightButtonAndTheMenuKeys) {
  TqzPSPopupMenuController* c = PSPopupMenuController();
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* registered = new TListBox(&form);
  registered->SetParent(&form);
  registered->SetBounds(10, 10, 120, 100);
  auto* other = new TListBox(&form);
  other->SetParent(&form);
  other->SetBounds(150, 10, 120, 100);
  auto* label = new TLabel(&form);  // a control without a window of its own
  label->SetParent(&form);
  label->SetBounds(10, 150, 100, 20);
  TRecordingMenu menu(nullptr), otherMenu(nullptr), labelMenu(nullptr);
  registered->SetPopupMenu(&menu);
  other->SetPopupMenu(&otherMenu);
  label->SetPopupMenu(&labelMenu);
  c->RegisterControl(registered);
  c->RegisterControl(label);
  form.Show();
  Pump();

  // The right button on the registered control: its menu once, at the pointer, for it.
  RightClick(registered, TPoint(20, 30));
  ASSERT_EQ(menu.Shown.size(), 1u);
  EXPECT_EQ(menu.Shown[0].Pt, registered->ClientToScreen(TPoint(20, 30)));
  EXPECT_EQ(menu.Shown[0].For, registered);
  // A registered graphic control is found under the pointer in its parent.
  RightClick(label, TPoint(5, 5));
  ASSERT_EQ(labelMenu.Shown.size(), 1u);
  EXPECT_EQ(labelMenu.Shown[0].For, label);
  // The menu key and Shift+F10 in the focused registered control: at its top left corner.
  registered->SetFocus();
  Pump();
  Tap(VK_APPS);
  InputKey(VK_SHIFT, true);
  Tap(VK_F10);
  InputKey(VK_SHIFT, false);
  Tap(VK_F10);  // F10 alone is no menu key
  Pump();
  ASSERT_EQ(menu.Shown.size(), 3u);
  EXPECT_EQ(menu.Shown[1].Pt, registered->ClientToScreen(TPoint()));
  EXPECT_EQ(menu.Shown[2].Pt, registered->ClientToScreen(TPoint()));

  // A control that is not registered keeps its own way to its menu: once, not twice.
  RightClick(other, TPoint(20, 30));
  EXPECT_EQ(otherMenu.Shown.size(), 1u);
  EXPECT_EQ(menu.Shown.size(), 3u);

  // The menu is the controller's to show: a failing one is reported by the
  // controller to the application.
  TFailingMenu failing(nullptr);
  registered->SetPopupMenu(&failing);
  TObject* reporter = nullptr;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject* Sender, const Exception&) { reporter = Sender; }, &reporter));
  RightClick(registered, TPoint(20, 30));
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(reporter, c);
  registered->SetPopupMenu(&menu);

  // Unregistered before the request is answered: no menu, and none later.
  const TPoint pt = registered->ClientToScreen(TPoint(20, 30));
  InputMouseMove(pt);
  InputMouseButton(pt, TInputButton::Right, true);
  InputMouseButton(pt, TInputButton::Right, false);
  c->UnregisterControl(registered);
  Pump();
  c->UnregisterControl(label);
  EXPECT_EQ(menu.Shown.size(), 3u);
  form.Hide();
}
