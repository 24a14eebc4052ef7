// The editors' brush cache: system colours apart, the eviction order after
// the cache is full, the same brush twice, the palette change.
#include "editors/kvEditUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

namespace {

TEST(SolidBrushCache, SystemColoursPassByAndTheLeastUsedGoes) {
  TkvSolidBrushCache cache;
  EXPECT_EQ(cache.GetBrush(clBtnFace), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(cache.GetBrush(TColor(0xFF00000F)), GetSysColorBrush(COLOR_BTNFACE)) << "either system colour flag";
  EXPECT_EQ(cache.Depth(), 0) << "the system brush, the cache untouched";
  for (int i = 0; i < 128; ++i) cache.GetBrush(RGB(i, 0, 0));
  EXPECT_EQ(cache.Depth(), 128);
  HBRUSH hit = cache.GetBrush(RGB(0, 0, 0));
  EXPECT_EQ(cache.GetBrush(RGB(0, 0, 0)), hit) << "the same colour twice: the same brush";
  cache.GetBrush(RGB(0, 0, 200));  // the 129th colour
  EXPECT_EQ(cache.Depth(), 128);
  EXPECT_TRUE(cache.Holds(RGB(0, 0, 0))) << "the one hit survives";
  EXPECT_FALSE(cache.Holds(RGB(1, 0, 0))) << "the lowest-indexed colour never hit goes";
  EXPECT_TRUE(cache.Holds(RGB(2, 0, 0)));
  EXPECT_TRUE(cache.Holds(RGB(0, 0, 200)));
  cache.GetBrush(RGB(1, 0, 0));
  EXPECT_FALSE(cache.Holds(RGB(2, 0, 0))) << "then the next one";
}

TEST(SolidBrushCache, APaletteChangeEmptiesTheCache) {
  TkvSolidBrushCache cache;
  cache.GetBrush(clRed);
  ASSERT_EQ(cache.Depth(), 1);
  ASSERT_NE(SystemColorListener(), nullptr);
  SendMessage(SystemColorListener()->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(cache.Depth(), 0);
  cache.GetBrush(clRed);
  EXPECT_EQ(cache.Depth(), 1) << "the next request makes a new brush";
}

TEST(SolidBrushCache, TheSteadyStateMakesNoBrush) {
  TkvSolidBrushCache cache;
  std::vector<HBRUSH> first;
  for (int i = 0; i < 10; ++i) first.push_back(cache.GetBrush(RGB(i, 200, 0)));
  for (int round = 0; round < 100; ++round)
    for (int i = 0; i < 10; ++i) ASSERT_EQ(cache.GetBrush(RGB(i, 200, 0)), first[size_t(i)]) << round;
  EXPECT_EQ(cache.Depth(), 10);
}

}  // namespace
