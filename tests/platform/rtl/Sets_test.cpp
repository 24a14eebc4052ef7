// TSet<E>: set algebra, comparison, ordinal-order iteration, and the bit layout
// sets are streamed in.
#include "platform/rtl/Sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum TColour { clRed, clGreen, clBlue, clGold };
constexpr TColour SetHigh(TColour) { return clGold; }
using TColours = TSet<TColour>;

enum class TWide { w0, w1, w2, w63 = 63, w64, w65, w99 = 99 };
constexpr TWide SetHigh(TWide) { return TWide::w99; }
using TWides = TSet<TWide>;

enum class TSixteen { x0, x15 = 15 };
constexpr TSixteen SetHigh(TSixteen) { return TSixteen::x15; }

// The whole algebra is usable in constant expressions.
static_assert(TColours{clRed, clBlue}.Contains(clBlue));
static_assert(!TColours{clRed, clBlue}.Contains(clGreen));
static_assert(TColours{clRed} + TColours{clGreen} == TColours{clRed, clGreen});
static_assert(TColours{clRed, clGreen} - TColours{clGreen, clBlue} == TColours{clRed});
static_assert(TColours{clRed, clGreen} * TColours{clGreen, clBlue} == TColours{clGreen});
static_assert(TColours{clRed} <= TColours{clRed, clGold});
static_assert(TColours{}.Empty() && TColours{}.Count() == 0);
static_assert(TColours{clGold, clRed}.Bits() == 0b1001);
static_assert(TColours::FromBits(0b0110) == TColours{clGreen, clBlue});
// The storage fits the ordinal range: up to 8 ordinals are one byte.
static_assert(sizeof(TColours::TBits) == 1);
static_assert(sizeof(TSet<TSixteen>::TBits) == 2);
static_assert(TColours::Size == 4 && TWides::Size == 100);
static_assert(sizeof(TWides) == 16);

TEST(Set, IncludeExcludeAndContains) {
  TColours s;
  EXPECT_TRUE(s.Empty());
  s.Include(clBlue).Include(clRed).Include(clBlue);
  EXPECT_EQ(s, (TColours{clRed, clBlue}));
  EXPECT_EQ(s.Count(), 2u);
  s.Exclude(clRed).Exclude(clGreen);  // excluding a non-member changes nothing
  EXPECT_EQ(s, TColours{clBlue});
  s -= TColours{clBlue};
  EXPECT_TRUE(s.Empty());
}

TEST(Set, UnionDifferenceIntersectionCompoundForms) {
  TColours a{clRed, clGreen};
  a += TColours{clGold};
  EXPECT_EQ(a, (TColours{clRed, clGreen, clGold}));
  a *= TColours{clGreen, clGold, clBlue};
  EXPECT_EQ(a, (TColours{clGreen, clGold}));
  a -= TColours{clGold, clRed};
  EXPECT_EQ(a, TColours{clGreen});
}

TEST(Set, SubsetAndSupersetAreNotAnOrder) {
  const TColours rg{clRed, clGreen}, gb{clGreen, clBlue};
  EXPECT_FALSE(rg <= gb);
  EXPECT_FALSE(rg >= gb);
  EXPECT_TRUE(rg != gb);
  EXPECT_TRUE(TColours{} <= rg);
  EXPECT_TRUE(rg <= rg && rg >= rg);
  EXPECT_TRUE((TColours{clRed, clGreen, clBlue} >= rg));
}

TEST(Set, IteratesInOrdinalOrder) {
  std::vector<TColour> seen;
  for (TColour c : TColours{clGold, clRed, clBlue}) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<TColour>{clRed, clBlue, clGold}));
  seen.clear();
  for (TColour c : TColours{}) seen.push_back(c);
  EXPECT_TRUE(seen.empty());
}

TEST(Set, RangeBeyondOneWord) {
  TWides s{TWide::w99, TWide::w0, TWide::w64, TWide::w63};
  EXPECT_TRUE(s.Contains(TWide::w63));
  EXPECT_TRUE(s.Contains(TWide::w64));
  EXPECT_FALSE(s.Contains(TWide::w65));
  std::vector<TWide> seen(s.begin(), s.end());
  EXPECT_EQ(seen, (std::vector<TWide>{TWide::w0, TWide::w63, TWide::w64, TWide::w99}));
  EXPECT_EQ(s.Count(), 4u);
  EXPECT_TRUE(TWides{TWide::w64} <= s);
  EXPECT_FALSE(TWides{TWide::w65} <= s);
}

TEST(Set, OrdinalsOutsideTheRangeAreNoMembers) {
  // A value cast from stored or outside data can lie beyond the enumeration.
  const auto beyond = static_cast<TColour>(7), negative = static_cast<TColour>(-1);
  TColours s{clRed};
  s.Include(beyond).Include(negative);
  EXPECT_EQ(s, TColours{clRed});
  EXPECT_FALSE(s.Contains(beyond));
  EXPECT_FALSE(s.Contains(negative));
  s.Exclude(beyond);
  EXPECT_EQ(s, TColours{clRed});
}

TEST(Set, BitsRoundTripAndForeignBitsAreDropped) {
  for (unsigned bits = 0; bits < 16; ++bits) EXPECT_EQ(TColours::FromBits(bits).Bits(), bits);
  // Bits of ordinals the enumeration does not have (a newer or damaged stream).
  EXPECT_EQ(TColours::FromBits(0xF5).Bits(), 0x05);
  EXPECT_EQ(TColours::FromBits(0xF5), (TColours{clRed, clBlue}));
}

}  // namespace
