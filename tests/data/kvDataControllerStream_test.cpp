// The data controller's stream: the round trip of an unbound controller's
// records, the header it is bound by and the streams it refuses.
#include "data/kvData.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TBytes BytesOf(TMemoryStream& stream) {
  const auto* data = static_cast<const Byte*>(stream.Memory());
  return TBytes(data, data + stream.Size());
}

std::unique_ptr<TMemoryStream> StreamOf(const TBytes& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

struct StreamFixture : ::testing::Test {
  TComponent owner{nullptr};
  TkvDataController source{&owner};
  TkvDataController target{&owner};

  static void Structure(TkvDataController& c, std::initializer_list<TkvValueTypeClass> types) {
    for (TkvValueTypeClass type : types) {
      c.AddItem(nullptr);
      c.SetValueTypeClass(c.GetItemCount() - 1, type);
    }
  }
  static std::vector<String> Dump(TkvDataController& c) {
    std::vector<String> rows;
    for (int r = 0; r < c.GetRecordCount(); ++r) {
      String row;
      for (int i = 0; i < c.GetItemCount(); ++i) {
        const Variant v = c.GetValue(r, i);
        row += (VarIsNull(v) ? String("<null>") : VarToStr(v)) + "|";
        if (c.GetDisplayTextStored(i)) row += "[" + c.GetDisplayText(r, i) + "]";
      }
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace

TEST_F(StreamFixture, RecordsTravelWithTheirTypesAndTexts) {
  const std::initializer_list<TkvValueTypeClass> types = {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass(),
                      TkvFloatValueType::StaticClass(), TkvDateTimeValueType::StaticClass()};
  Structure(source, types);
  Structure(target, types);
  source.SetDisplayTextStored(1, true);
  target.SetDisplayTextStored(1, true);
  // The relation list's internal detail field is neither counted nor written.
  source.GetRelations()->Add(&owner);
  source.BeginUpdate();
  source.SetRecordCount(3);
  source.SetValue(0, 0, "Müller");
  source.SetValue(0, 1, 42);
  source.SetDisplayText(0, 1, "zweiundvierzig");
  source.SetValue(0, 2, 2.5);
  source.SetValue(0, 3, VarFromDateTime(EncodeDate(2026, 12, 28)));
  source.SetValue(1, 0, Variant::Null());
  source.SetDisplayText(1, 1, "text of a null");
  source.EndUpdate();
  TMemoryStream stream;
  source.SaveToStream(&stream);
  const TBytes bytes = BytesOf(stream);
  // The header: signature, four fields, their value type class names, three records.
  const String head = "\x0F\x00\x00\x00" "DataController1" "\x04\x00\x00\x00" "\x12\x00\x00\x00" "TkvStringValueType";
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(String(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);

  target.BeginUpdate();
  target.SetRecordCount(5);
  target.SetValue(4, 0, "old");
  target.EndUpdate();
  stream.SetPosition(0);
  target.LoadFromStream(&stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(Dump(target), Dump(source));
  EXPECT_EQ(target.GetRecordCount(), 3);
  EXPECT_EQ(target.GetRowCount(), 3);
  EXPECT_EQ(target.GetDisplayText(1, 1), "text of a null");

  // An empty controller writes a record count of 0, which empties the target.
  TkvDataController empty(&owner);
  Structure(empty, types);
  empty.SetDisplayTextStored(1, true);
  TMemoryStream none;
  empty.SaveToStream(&none);
  none.SetPosition(0);
  target.LoadFromStream(&none);
  EXPECT_EQ(target.GetRecordCount(), 0);
}

TEST_F(StreamFixture, HeaderMismatchesAreRefusedBeforeAnyRecordChanges) {
  Structure(source, {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()});
  source.SetRecordCount(1);
  source.SetValue(0, 0, "a");
  TMemoryStream stream;
  source.SaveToStream(&stream);
  const TBytes good = BytesOf(stream);

  struct Case {
    const char* what;
    std::initializer_list<TkvValueTypeClass> types;
    TBytes bytes;
  };
  TBytes badSignature = good;
  badSignature[4] = 'd';
  const Case cases[] = {
      {"signature", {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()}, badSignature},
      {"field count", {TkvStringValueType::StaticClass()}, good},
      {"fields in another order", {TkvIntegerValueType::StaticClass(), TkvStringValueType::StaticClass()}, good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TkvDataController other(&owner);
    Structure(other, c.types);
    other.SetRecordCount(2);
    auto in = StreamOf(c.bytes);
    try {
      other.LoadFromStream(in.get());
      ADD_FAILURE() << "accepted";
    } catch (const EkvInvalidDataControllerOperation& e) {
      EXPECT_STREQ(e.what(), "Invalid stream format");
    }
    EXPECT_EQ(other.GetRecordCount(), 2);
  }
}

TEST_F(StreamFixture, TruncatedOrDamagedRecordsLeaveTheControllerAsItWas) {
  const std::initializer_list<TkvValueTypeClass> types = {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()};
  Structure(source, types);
  Structure(target, types);
  source.SetDisplayTextStored(0, true);
  target.SetDisplayTextStored(0, true);
  source.BeginUpdate();
  source.SetRecordCount(4);
  for (int r = 0; r < 4; ++r) {
    source.SetValue(r, 0, "row" + IntToStr(r));
    if (r != 2) source.SetValue(r, 1, r * 1000);
  }
  source.EndUpdate();
  target.BeginUpdate();
  target.SetRecordCount(2);
  target.SetValue(0, 0, "kept");
  target.SetValue(1, 1, 7);
  target.EndUpdate();
  const std::vector<String> before = Dump(target);
  TMemoryStream stream;
  source.SaveToStream(&stream);
  const TBytes bytes = BytesOf(stream);
  for (size_t n = 0; n < bytes.size(); ++n) {
    auto in = StreamOf(TBytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    EXPECT_ANY_THROW(target.LoadFromStream(in.get())) << n;
    ASSERT_EQ(Dump(target), before) << n;
  }
  // A record count far beyond the bytes left is refused before any record is made.
  TBytes huge = bytes;
  const size_t countAt = 4 + 15 + 4 + (4 + 18) + (4 + 19);
  huge[countAt] = 0xFF;
  huge[countAt + 1] = 0xFF;
  huge[countAt + 2] = 0xFF;
  huge[countAt + 3] = 0x7F;
  auto in = StreamOf(huge);
  EXPECT_THROW(target.LoadFromStream(in.get()), EReadError);
  EXPECT_EQ(Dump(target), before);

  // Mutated streams are read or refused, never crashing; a refused one changes nothing.
  std::mt19937 random(119);
  for (int round = 0; round < 2000; ++round) {
    TBytes mutated = bytes;
    mutated[random() % mutated.size()] = static_cast<Byte>(random());
    auto m = StreamOf(mutated);
    TkvDataController other(&owner);
    Structure(other, types);
    other.SetDisplayTextStored(0, true);
    other.SetRecordCount(1);
    other.SetValue(0, 0, "x");
    try {
      other.LoadFromStream(m.get());
    } catch (const Exception&) {
      ASSERT_EQ(other.GetRecordCount(), 1);
      ASSERT_EQ(VarToStr(other.GetValue(0, 0)), "x");
    }
  }
}
