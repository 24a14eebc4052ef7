// The socket library's foundation: tokens, ticks, digits, IPv6 texts, bytes
// and the byte buffer's bounds.
#include <gtest/gtest.h>

#include "logclient/QsGlobal.h"
#include "logclient/QsStack.h"

namespace {

TEST(QsGlobal, TokensTicksAndDigits) {
  String s = "a.b.c";
  EXPECT_EQ(CutToken(s, "."), "a");
  EXPECT_EQ(s, "b.c");
  s = "abc";
  EXPECT_EQ(CutToken(s, "."), "abc");
  EXPECT_EQ(s, "");
  s = "KeyXYvalue";
  EXPECT_EQ(CutTokenNoCase(s, "xy"), "Key");
  EXPECT_EQ(s, "value");
  // Across a wrap the span is the plain modular difference.
  EXPECT_EQ(TickSpan(4294967290u, 5u), 11u);
  EXPECT_EQ(TickSpan(100u, 250u), 150u);
  EXPECT_TRUE(AllHexDigits(""));
  EXPECT_TRUE(AllHexDigits("09afAF"));
  EXPECT_FALSE(AllHexDigits("0g"));
  EXPECT_TRUE(AllOctalDigits("0755"));
  EXPECT_FALSE(AllOctalDigits("08"));
  EXPECT_TRUE(IsInt64Text("-9223372036854775808"));
  EXPECT_FALSE(IsInt64Text("9223372036854775808"));
}

TEST(QsGlobal, CanonicalIPv6Text) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1::2", "1:0:0:0:0:0:0:2"},
      {"::", "0:0:0:0:0:0:0:0"},
      {"fe80::1", "FE80:0:0:0:0:0:0:1"},
      {"::ffff:1.2.3.4", "0:0:0:0:0:FFFF:0102:0304"},
      {"2001:db8:0:0:0:0:2:1", "2001:DB8:0:0:0:0:2:1"},
      {"1:2:3:4:5:6:7:8:9", ""},   // eight colons
      {"1::2::3", ""},             // two compressions
      {"12345::1", ""},            // a five-digit group
      {"1.2.3", ""},
      {"::ffff:1.2.3.256", ""},
      {"::g", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CanonicalIPv6Text(c.in), c.out) << c.in;
}

TEST(QsGlobal, BytesAndTheirBounds) {
  EXPECT_EQ(BytesToText({}, 0, 5), "");
  EXPECT_THROW(BytesToText({}, 1, 5), EQsRangeException);
  const TQsBytes abc{'a', 'b', 'c'};
  EXPECT_EQ(BytesToText(abc, 1, 10), "bc");
  EXPECT_THROW(BytesToText(abc, 3, 1), EQsRangeException);
  EXPECT_THROW(TextToBytes("x", 0), EQsException);
  TQsBytes b;
  PutCardinalAt(b, 2, 0x04030201u);
  EXPECT_EQ(b, (TQsBytes{0, 0, 1, 2, 3, 4}));
  EXPECT_EQ(CardinalAt(b, 2), 0x04030201u);
  EXPECT_THROW(CopyBytesAt(abc, 2, b, 5, 0), EQsRangeException);
}

TEST(QsBuffer, BoundsAsTables) {
  TQsBuffer buf;
  EXPECT_EQ(buf.FindText("x"), -1);  // empty: no argument checks
  buf.PutBytes(TQsBytes(3000, 'x'));
  buf.DropFront(2500);
  EXPECT_EQ(buf.Head(), 0);  // the head passed the growth step: packed to the front
  EXPECT_EQ(buf.Size(), 500);

  TQsBuffer small;
  small.PutBytes({'a', 'b', 'c', 'd'});
  TQsBytes out;
  try {
    small.TakeBytes(out, 10);
    ADD_FAILURE();
  } catch (const EQsNotEnoughDataInBuffer& e) {
    EXPECT_NE(e.Message().find("(10/4)"), String::npos) << e.Message();
  }
  EXPECT_EQ(small.FindText("abcdef"), -1);
  EXPECT_THROW(small.FindText(""), EQsException);
  EXPECT_THROW(small.FindText("a", 4), EQsException);

  // Copies from an offset stay inside the valid data and start at the head.
  small.DropFront(1);  // "bcd"
  out.clear();
  small.TakeBytes(out, 2, 1);
  EXPECT_EQ(out, (TQsBytes{'c', 'd'}));
  EXPECT_EQ(small.Size(), 3);
  EXPECT_THROW(small.TakeBytes(out, 3, 1), EQsNotEnoughDataInBuffer);

  // A write at a position past the capacity grows the buffer instead of writing outside it.
  TQsBuffer at;
  at.PutBytes({'1'});
  at.PutBytes(TQsBytes(5000, 'z'), 10);
  EXPECT_EQ(at.Size(), 5010);
  EXPECT_EQ(at.TakeText(1), "1");

  // Removed bytes are reported.
  Int64 removed = 0;
  TQsBuffer counted([&](Int64 n) { removed += n; });
  counted.PutBytes({'a', 'b', 'c'});
  counted.TakeText(2);
  EXPECT_EQ(removed, 2);
}

}  // namespace
