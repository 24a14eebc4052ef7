// The customization form and the controller's switch: 180 x 300 at the
// site's corner, placed anew at every opening, freed on closing and by its
// own close button, closed by its view going out of sight and hidden while
// the application is minimised, never for a detail pattern.
#include <gtest/gtest.h>

#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

struct CustomizationFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TTestView* view = nullptr;
  TkvGridLevel* level = nullptr;
  int events = 0;

  void SetUp() override {
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(0, 0, 300, 250);
    view = NewView(grid, "View");
    level = NewLevel(grid->RootLevel(), view);
    view->SetOnCustomization(TNotifyEvent::Function([this](TObject*) { ++events; }, this));
    form->Show();
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
  }
  TkvCustomGridController* Controller() const { return view->Controller(); }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    ProcessTimers();
  }
};

TEST_F(CustomizationFixture, TheFormOpensAtTheSitesCornerAndIsFreedOnClosing) {
  view->ShowCustomizationForm();
  TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
  ASSERT_NE(customization, nullptr);
  EXPECT_TRUE(Controller()->Customization());
  EXPECT_TRUE(customization->Visible());
  EXPECT_EQ(events, 1) << "the view's customization event";
  const TPoint corner = view->GetSite()->ClientToScreen(view->GetSite()->ClientRect().BottomRight());
  const TRect expected(corner.X - 180, corner.Y - 300, corner.X, corner.Y);
  EXPECT_EQ(customization->BoundsRect(), expected);
  EXPECT_EQ(customization->Caption(), "Customization");
  customization->Canvas()->Font()->Assign(customization->Font());
  EXPECT_EQ(customization->ControlsOffset(), customization->Canvas()->TextHeight("Qq") / 6);
  ASSERT_NE(customization->PageControl(), nullptr);
  TRect content;
  customization->GetContentBounds(content);
  EXPECT_EQ(customization->PageControl()->BoundsRect(), content);
  ASSERT_NE(customization->VisibilityTimer(), nullptr) << "the check runs while the form shows";

  view->ShowCustomizationForm();
  EXPECT_EQ(Controller()->CustomizationForm(), customization) << "a second opening does nothing";
  EXPECT_EQ(events, 1);

  customization->SetBounds(0, 0, 250, 250);
  TWeakRef<TkvCustomGridCustomizationForm> alive(customization);
  Controller()->SetCustomization(false);
  EXPECT_FALSE(alive) << "closing frees the form";
  EXPECT_EQ(events, 2);
  view->ShowCustomizationForm();
  EXPECT_EQ(Controller()->CustomizationForm()->BoundsRect(), expected) << "every opening places it anew";

  // The user closes it: it frees itself, and the controller forgets it.
  TWeakRef<TkvCustomGridCustomizationForm> again(Controller()->CustomizationForm());
  Controller()->CustomizationForm()->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(again);
  EXPECT_FALSE(Controller()->Customization());
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

// A point of the site under the open form hits the form, whatever lies below;
// elsewhere, and once the form is closed, the view's content answers.
TEST_F(CustomizationFixture, APointUnderTheFormHitsTheFormNotTheView) {
  TkvCustomGridViewInfo* info = view->ViewInfo();
  const TPoint under(250, 200), beside(10, 10);
  EXPECT_NE(info->GetHitTest(under)->GetHitTestCode(), kvghtCustomizationForm);
  view->ShowCustomizationForm();
  ASSERT_NE(Controller()->CustomizationForm(), nullptr);
  ASSERT_TRUE(PtInRect(Controller()->CustomizationForm()->BoundsRect(), view->GetSite()->ClientToScreen(under)));
  TkvCustomGridHitTest* hitTest = info->GetHitTest(under);
  EXPECT_EQ(hitTest->GetHitTestCode(), kvghtCustomizationForm);
  EXPECT_EQ(hitTest->HitTestPos, under);
  EXPECT_NE(info->GetHitTest(beside)->GetHitTestCode(), kvghtCustomizationForm);
  Controller()->SetCustomization(false);
  EXPECT_NE(info->GetHitTest(under)->GetHitTestCode(), kvghtCustomizationForm);
}

TEST_F(CustomizationFixture, NoFormForADetailPatternOrASiteWithoutWindow) {
  TTestView* detail = NewView(grid, "Detail");
  NewLevel(level, detail);
  ASSERT_TRUE(detail->IsPattern());
  detail->ShowCustomizationForm();
  EXPECT_FALSE(detail->Controller()->Customization());
  EXPECT_EQ(detail->Controller()->CustomizationForm(), nullptr);

  std::unique_ptr<TkvGrid> loose = NewGrid("Loose");
  TTestView* looseView = NewView(loose.get());
  NewLevel(loose->RootLevel(), looseView);
  looseView->ShowCustomizationForm();
  EXPECT_FALSE(looseView->Controller()->Customization()) << "a site without a window opens nothing";
}

TEST_F(CustomizationFixture, TheCheckHidesItWhileMinimisedAndClosesItWhenTheViewGoes) {
  TCustomForm* savedMain = Application->MainForm();
  Application->SetMainForm(form);
  view->ShowCustomizationForm();
  TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
  ASSERT_NE(customization, nullptr);

  form->SetWindowState(wsMinimized);
  Tick(100);
  EXPECT_FALSE(customization->Visible()) << "hidden while the application is minimised";
  EXPECT_TRUE(Controller()->Customization());
  form->SetWindowState(wsNormal);
  Application->ProcessMessages();
  Tick(100);
  EXPECT_TRUE(customization->Visible()) << "shown again";

  // The view's level goes out of sight: the next check closes the form,
  // which is freed once the tick is over.
  TTestView* other = NewView(grid, "Other");
  TkvGridLevel* otherLevel = NewLevel(grid->RootLevel(), other);
  grid->SetActiveLevel(otherLevel);
  Application->ProcessMessages();
  TWeakRef<TkvCustomGridCustomizationForm> alive(customization);
  Tick(100);
  EXPECT_FALSE(Controller()->Customization());
  Application->ProcessMessages();
  EXPECT_FALSE(alive) << "freed after its own tick";
  Application->SetMainForm(savedMain);
}

}  // namespace
