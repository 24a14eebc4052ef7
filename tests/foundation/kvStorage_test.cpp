// "Hex:" storage of binary properties and Boolean setting texts.
#include "foundation/kvStorage.h"

#include <gtest/gtest.h>

namespace {

TBytes Bytes(TMemoryStream& s) {
  const auto* p = static_cast<const Byte*>(s.Memory());
  return TBytes(p, p + s.Size());
}

}  // namespace

TEST(HexStorage, StreamToTextAndBack) {
  TMemoryStream s;
  const Byte data[] = {0, 171, 0x5F};
  s.WriteBuffer(data, 3);
  EXPECT_EQ(StreamToHexString(&s), "Hex:00AB5F");
  EXPECT_EQ(StreamToHexString(nullptr), "");
  TMemoryStream empty;
  EXPECT_EQ(StreamToHexString(&empty), "");

  TMemoryStream back;
  HexStringToStream("Hex:00AB5F", &back);
  EXPECT_EQ(Bytes(back), (TBytes{0, 171, 0x5F}));
  TMemoryStream lower;
  HexStringToStream("Hex:abcd", &lower);
  EXPECT_EQ(Bytes(lower), (TBytes{0xAB, 0xCD}));
}

TEST(HexStorage, ShortOddAndBadTexts) {
  TMemoryStream s;
  HexStringToStream("Hex:0", &s);  // five characters: nothing to decode
  HexStringToStream("Hex:", &s);
  EXPECT_EQ(s.Size(), 0);
  HexStringToStream("Hex:00", nullptr);
  struct Case {
    const char* text;
  };
  const Case bad[] = {{"Hex:00A"}, {"Hex:0G"}, {"Hex:  "}, {"Hex:-1"}, {"Hex:12345"}};
  for (const Case& c : bad) {
    TMemoryStream t;
    EXPECT_THROW(HexStringToStream(c.text, &t), EkvHexStringConvertError) << c.text;
    EXPECT_EQ(t.Size(), 0) << c.text;  // nothing half-written
  }
}

TEST(HexStorage, BooleanTexts) {
  EXPECT_TRUE(StringToBoolean("true"));
  EXPECT_TRUE(StringToBoolean("TRUE"));
  EXPECT_FALSE(StringToBoolean("False"));
  EXPECT_THROW(StringToBoolean("yes"), EPropertyConvertError);
  EXPECT_THROW(StringToBoolean(""), EPropertyConvertError);
}
