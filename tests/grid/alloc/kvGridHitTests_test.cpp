// Hit testing on mouse moves allocates nothing: this program replaces the
// global operator new and counts the allocations made while the mouse moves
// over a grid's level tabs, its view's cells and the empty parts of the view.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/WinUser.h"
#include "tests/support/HeadlessGui.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t ASize) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(ASize ? ASize : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t ASize) { return Allocate(ASize); }
void* operator new[](std::size_t ASize) { return Allocate(ASize); }
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept {
  try {
    return Allocate(ASize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t ASize, const std::nothrow_t& ATag) noexcept { return operator new(ASize, ATag); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }

namespace {

class TSpotHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TSpotHitTest, TkvCustomGridViewHitTest)
 public:
  TSpotHitTest() = default;
  int GetHitTestCode() const override { return 1002; }
};
IMPLEMENT_CLASS(TSpotHitTest)

class TSpotCell : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TSpotCell, TkvCustomGridViewCellViewInfo)
 public:
  using TkvCustomGridViewCellViewInfo::TkvCustomGridViewCellViewInfo;
  ~TSpotCell() override { ReleaseBeforeDestruction(); }
  TClass GetHitTestClass() override { return TSpotHitTest::StaticClass(); }
};
IMPLEMENT_CLASS(TSpotCell)

// Four cells in a row, with empty space below them.
class TSpotViewInfo : public TkvCustomGridViewInfo {
  DECLARE_CLASS(TSpotViewInfo, TkvCustomGridViewInfo)
 public:
  explicit TSpotViewInfo(TkvCustomGridView* AView) : TkvCustomGridViewInfo(AView) { CreateViewInfos(); }
  ~TSpotViewInfo() override { BeforeDestruction(); }
  void CreateViewInfos() override {
    for (auto& cell : cells) cell = std::make_unique<TSpotCell>(this);
  }
  void DestroyViewInfos(bool) override {
    for (auto& cell : cells) cell.reset();
  }
  void CalculateContent() override {
    for (int i = 0; i < 4; ++i) cells[i]->CalculateInRect(TRect(i * 50, 0, i * 50 + 50, 20));
  }
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override {
    for (auto& cell : cells)
      if (cell && cell->Calculated())
        if (TkvCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
    return TkvCustomGridViewInfo::GetHitTest(P);
  }
  std::unique_ptr<TSpotCell> cells[4];
};
IMPLEMENT_CLASS(TSpotViewInfo)

class TSpotView : public TkvCustomGridView {
  DECLARE_CLASS(TSpotView, TkvCustomGridView)
 public:
  explicit TSpotView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes;
    classes.ViewInfo = TSpotViewInfo::StaticClass();
    return classes;
  }
};
IMPLEMENT_CLASS(TSpotView)

TEST(GridHitTests, MouseMovesOverTabsCellsAndEmptySpaceAllocateNothing) {
  std::unique_ptr<TForm> form(NewComponent<TForm>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 300);
  auto* grid = new TkvGrid(form.get());
  grid->SetParent(form.get());
  grid->SetBorderStyle(kvcbsNone);
  grid->SetBounds(0, 0, 300, 200);
  grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TSpotView* views[2];
  for (int i = 0; i < 2; ++i) {
    views[i] = new TSpotView(form.get());
    views[i]->SetParentComponent(grid);
    auto* level = new TkvGridLevel(form.get());
    level->SetCaption(i == 0 ? "&Erste" : "&Zweite");
    level->SetParentComponent(grid);
    level->SetGridView(views[i]);
  }
  form->Show();
  grid->LayoutChanged();
  Application->ProcessMessages();
  TkvGridSite* site = views[0]->GetSite();
  ASSERT_EQ(site->Parent(), grid);
  const int top = site->Top();
  ASSERT_GT(top, 0) << "the tabs stand above the view";

  // Every spot once before counting: the shared hit tests are made on first use.
  const auto run = [&] {
    for (int x = 0; x < 300; x += 7) {
      for (int y = 0; y < top; y += 5) {
        (void)grid->ViewInfo()->GetHitTest(x, y);
        grid->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      }
      for (int y = 0; y < 150; y += 9) {
        (void)site->ViewInfo()->GetHitTestAt(x, y);
        (void)views[0]->Controller()->GetCursor(x, y);
        views[0]->Controller()->MouseMove(TShiftState(), x, y);
      }
    }
  };
  run();
  gAllocations = 0;
  gCounting = true;
  run();
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations while the mouse moved";
}

}  // namespace

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddGridUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
