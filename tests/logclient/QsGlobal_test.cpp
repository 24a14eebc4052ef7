// The socket library's foundation: tokens, ticks, digits, IPv6 texts, bytes
// and the byte buffer's bounds.
#include <gtest/gtest.h>

#include <limits>

#include "logclient/QsGlobal.h"
#include "logclient/QsStack.h"

#include <algorithm>
#include <functional>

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

// Byte arrays grow without clearing what they grow by; the helpers that
// leave part of what they grow unwritten give zeros there all the same. A
// block of the same size freed full of 0xEE just before is what the growth
// most likely gets back.
TEST(QsGlobal, GrownBytesHoldNoStaleData) {
  const auto dirty = [](size_t n) { TQsBytes junk(n, 0xEE); };
  dirty(44);
  TQsBytes gap;
  PutCardinalAt(gap, 40, 0x04030201u);
  ASSERT_EQ(gap.size(), 44u);
  EXPECT_EQ(std::count(gap.begin(), gap.begin() + 40, 0), 40);

  // A stream shorter than the count: the bytes before Offset and those it
  // did not deliver are zeros.
  TBytesStream stream(TBytes{'a', 'b', 'c'});
  dirty(10);
  TQsBytes read;
  EXPECT_EQ(ReadStreamBytes(&stream, read, 2, 8), 3);
  EXPECT_EQ(read, (TQsBytes{0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0}));

  // Copies and assignments keep the bytes as they are.
  const TQsBytes source(100000, 'q');
  TQsBytes copy = source, assigned{1, 2};
  assigned = source;
  EXPECT_EQ(copy, source);
  EXPECT_EQ(assigned, source);
  assigned = {7, 8};
  EXPECT_EQ(assigned, (TQsBytes{7, 8}));
}

TEST(QsGlobal, CharactersAsBytes) {
  EXPECT_EQ(CharToBytes('\xE4'), TQsBytes{0xE4});
  const TQsBytes bytes{'a', 'b', 0xFC};
  EXPECT_EQ(CharAt(bytes, 0), 'a');
  EXPECT_EQ(CharAt(bytes, 2), '\xFC');
  TQsBuffer buffer;
  EXPECT_EQ(buffer.Encoding(), QsEncodingSingleByte);
  buffer.PutBytes(TextToBytes("Größe", buffer.Encoding()));
  EXPECT_EQ(buffer.FindText("ö"), 2);
  EXPECT_EQ(buffer.TakeText(), "Größe");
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

// Taking everything a buffer holds, into bytes that it replaces whole or only
// in part: what the bytes hold afterwards, what is reported as removed, and
// that the buffer then takes in and gives out new data as before.
TEST(QsBuffer, TakingEverythingLeavesTheBytesAndTheBufferRight) {
  struct Case {
    const char* name;
    TQsBytes before;
    bool append;
    Int64 count;
    String after;
  } cases[] = {
      {"into nothing", {}, false, -1, "abcdef"},
      {"into nothing, appended", {}, true, -1, "abcdef"},
      {"over shorter bytes", {'x', 'y'}, false, -1, "abcdef"},
      {"over bytes as long", {'1', '2', '3', '4', '5', '6'}, false, 6, "abcdef"},
      {"over longer bytes", {'1', '2', '3', '4', '5', '6', '7', '8'}, false, -1, "abcdef78"},
      {"after bytes", {'x', 'y'}, true, -1, "xyabcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Int64 removed = 0;
    TQsBuffer buffer([&](Int64 n) { removed += n; });
    std::uint8_t* space = buffer.AppendSpace(6);
    std::copy_n("abcdef", 6, space);
    buffer.CommitAppend(6);
    TQsBytes bytes = c.before;
    buffer.TakeBytes(bytes, c.count, -1, c.append);
    EXPECT_EQ(String(bytes.begin(), bytes.end()), c.after);
    EXPECT_EQ(removed, 6);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.Capacity(), 0);
    buffer.PutBytes({'g', 'h'});
    space = buffer.AppendSpace(1);
    *space = 'i';
    buffer.CommitAppend(1);
    EXPECT_EQ(buffer.TakeText(), "ghi");
    EXPECT_EQ(String(bytes.begin(), bytes.end()), c.after) << "the bytes taken stay the caller's";
  }
}

// Every count and position a buffer takes, at and beyond its bounds, against
// a buffer holding "abcdef": what comes back, or the error.
TEST(QsBuffer, CountsAndPositionsAtTheirBounds) {
  constexpr Int64 kMax = std::numeric_limits<Int64>::max();
  constexpr Int64 kMin = std::numeric_limits<Int64>::min();
  using TOp = std::function<String(TQsBuffer&)>;
  auto take = [](Int64 count, Int64 index) -> TOp {
    return [=](TQsBuffer& b) {
      TQsBytes out;
      b.TakeBytes(out, count, index);
      return String(out.begin(), out.end()) + "|" + b.TakeText();
    };
  };
  auto stream = [](Int64 count, Int64 index) -> TOp {
    return [=](TQsBuffer& b) {
      TMemoryStream s;
      b.TakeToStream(&s, count, index);
      return String(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size())) + "|" + b.TakeText();
    };
  };
  auto drop = [](Int64 count) -> TOp {
    return [=](TQsBuffer& b) {
      b.DropFront(count);
      return b.TakeText();
    };
  };
  auto find = [](const char* text, Int64 start) -> TOp {
    return [=](TQsBuffer& b) { return IntToStr(b.FindText(text, start)); };
  };
  struct Case {
    const char* name;
    TOp op;
    String result;  // the result, or the error's class name
  } cases[] = {
      {"drop -2", drop(-2), "EQsRangeException"},
      {"drop 0", drop(0), "abcdef"},
      {"drop 5", drop(5), "f"},
      {"drop 6", drop(6), ""},
      {"drop 7", drop(7), ""},
      {"take all", take(-1, -1), "abcdef|"},
      {"take 0", take(0, -1), "|abcdef"},
      {"take 6", take(6, -1), "abcdef|"},
      {"take 7", take(7, -1), "EQsNotEnoughDataInBuffer"},
      {"copy 1 at 5", take(1, 5), "f|abcdef"},
      {"copy 2 at 5", take(2, 5), "EQsNotEnoughDataInBuffer"},
      {"copy the rest at 2", take(-1, 2), "cdef|abcdef"},
      {"copy the rest at 6", take(-1, 6), "|abcdef"},
      {"copy the rest at 9", take(-1, 9), "|abcdef"},
      {"stream 6", stream(6, -1), "abcdef|"},
      {"stream 7", stream(7, -1), "EQsNotEnoughDataInBuffer"},
      {"stream 2 at 4", stream(2, 4), "ef|abcdef"},
      {"stream 3 at 4", stream(3, 4), "EQsNotEnoughDataInBuffer"},
      {"text 7", [](TQsBuffer& b) { return b.TakeText(7); }, "EQsNotEnoughDataInBuffer"},
      {"text 0", [](TQsBuffer& b) { return b.TakeText(0) + "|" + b.TakeText(); }, "|abcdef"},
      {"find from 5", find("f", 5), "5"},
      {"find from 6", find("f", 6), "EQsException"},
      {"find from -1", find("a", -1), "EQsException"},
      {"find past the end", find("fg", 4), "-1"},
      {"put at 8", [](TQsBuffer& b) {
         b.PutBytes({'x', 'y'}, 8);
         return b.TakeText();
       }, String("abcdef\0\0xy", 10)},
      // The extremes of 64 bits: compared without overflow, refused or read in full.
      {"take max", take(kMax, -1), "EQsNotEnoughDataInBuffer"},
      {"take min", take(kMin, -1), "abcdef|"},
      {"copy max at 5", take(kMax, 5), "EQsNotEnoughDataInBuffer"},
      {"copy 2 at max", take(2, kMax), "EQsNotEnoughDataInBuffer"},
      {"copy max at max", take(kMax, kMax), "EQsNotEnoughDataInBuffer"},
      {"copy 1 at min", take(1, kMin), "a|bcdef"},
      {"copy the rest at max", take(-1, kMax), "|abcdef"},
      {"stream max", stream(kMax, -1), "EQsNotEnoughDataInBuffer"},
      {"stream max at 5", stream(kMax, 5), "EQsNotEnoughDataInBuffer"},
      {"stream 2 at max", stream(2, kMax), "EQsNotEnoughDataInBuffer"},
      {"text max", [](TQsBuffer& b) { return b.TakeText(kMax); }, "EQsNotEnoughDataInBuffer"},
      {"text min", [](TQsBuffer& b) { return b.TakeText(kMin); }, "abcdef"},
      {"drop max", drop(kMax), ""},
      {"drop min", drop(kMin), "EQsRangeException"},
      {"find from max", find("a", kMax), "EQsException"},
      {"find from min", find("a", kMin), "EQsException"},
      {"put at max", [](TQsBuffer& b) {
         b.PutBytes({'x'}, kMax);
         return b.TakeText();
       }, "EQsTooMuchDataInBuffer"},
      {"put at min", [](TQsBuffer& b) {
         b.PutBytes({'x'}, kMin);
         return b.TakeText();
       }, "abcdefx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQsBuffer b;
    b.PutBytes({'a', 'b', 'c', 'd', 'e', 'f'});
    String got;
    try {
      got = c.op(b);
    } catch (const Exception& e) {
      got = e.ClassName();
      EXPECT_EQ(b.TakeText(), "abcdef");  // a refused call leaves the buffer as it was
    }
    EXPECT_EQ(got, c.result);
  }
  // An empty buffer refuses the extremes alike.
  TQsBuffer empty;
  TQsBytes none;
  EXPECT_THROW(empty.TakeBytes(none, kMax, 1), EQsNotEnoughDataInBuffer);
  EXPECT_THROW(empty.PutBytes({'x'}, kMax - 1), EQsTooMuchDataInBuffer);
  EXPECT_EQ(empty.Size(), 0);
  // A gap left after data that was taken holds zeros, not the old bytes.
  TQsBuffer reused;
  reused.PutBytes({'1', '2', '3', '4', '5', '6', '7', '8'});
  TQsBytes out;
  reused.TakeBytes(out, 7);
  reused.PutBytes({'z'}, 4);
  EXPECT_EQ(reused.TakeText(), String("8\0\0\0z", 5));
}

}  // namespace
