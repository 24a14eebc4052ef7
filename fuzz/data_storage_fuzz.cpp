// The data controller's typed streams: a record of a storage with a column of every value
// type read from the bytes, with or without its record id (written again, it reads back to
// the same bytes), the variant stream form read value after value, and the "Hex:" text of
// binary properties.
#include "fuzz/FuzzSupport.h"

#include "data/kvDataStorage.h"
#include "foundation/kvStorage.h"
#include "foundation/kvVariants.h"

namespace {

TBytes Written(TkvDataStorage& storage, int record) {
  TMemoryStream out;
  storage.StreamOutRecord(record, &out);
  const Byte* p = static_cast<const Byte*>(out.Memory());
  return TBytes(p, p + out.Size());
}

// Mode 0 reads a record without ids, mode 3 one that starts with its id.
void ReadRecord(uint8_t textFlags, bool recordIds, const uint8_t* Data, size_t Size) {
  TkvDataStorage storage;
  TkvValueTypeClassList* types = GetValueTypeClassList();
  std::vector<TkvValueDef*> defs;
  for (int i = 0; i < types->Count(); ++i)
    defs.push_back(storage.ValueDefs()->AddValueDef(types->Items(i), true, nullptr, (textFlags >> (i % 8)) & 1));
  storage.SetUseRecordIds(recordIds);
  storage.SetRecordCount(2);
  TReadOnlyMemoryStream in(Data, static_cast<Int64>(Size));
  try {
    storage.StreamInRecord(0, &in);
  } catch (const Exception&) {
    // Whatever was read stays a consistent record.
  }
  for (TkvValueDef* def : defs) {
    fuzz::Refusable([&] { storage.ValueOf(0, def); });
    fuzz::Refusable([&] { storage.TextOf(0, def); });
  }
  const TBytes first = Written(storage, 0);
  TReadOnlyMemoryStream again(first);
  storage.StreamInRecord(1, &again);
  fuzz::Check(again.Position() == again.Size(), "a written record is read to its end");
  // The bytes, not the values: a value of another kind in the stream (Empty for a time
  // stamp) is kept as the column holds it and written in the column's own form.
  fuzz::Check(Written(storage, 1) == first, "a written record reads back the same");
  for (TkvValueDef* def : defs) storage.CompareOnDef(0, 1, def);
  if (recordIds) {
    // Every id read leaves the counter above it.
    const int added = storage.AddRecord();
    fuzz::Check(storage.RecordIdOf(added) > storage.RecordIdOf(0), "a new record's id follows the ids read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvDataStorageInitialization();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  const uint8_t mode = Data[0] % 4, flags = Data[1];
  Data += 2, Size -= 2;
  switch (mode) {
    case 0:
    case 3:
      ReadRecord(flags, mode == 3, Data, Size);
      break;
    case 1: {
      TReadOnlyMemoryStream in(Data, static_cast<Int64>(Size));
      fuzz::Refusable([&] {
        while (in.Position() < in.Size()) {
          const Int64 before = in.Position();
          const Variant value = StreamReadVariant(&in);
          fuzz::Check(in.Position() > before, "a variant takes bytes");
          TMemoryStream out;
          StreamWriteVariant(&out, value);
          out.SetPosition(0);
          StreamReadVariant(&out);
          fuzz::Check(out.Position() == out.Size(), "a written variant is read to its end");
        }
      });
      break;
    }
    default: {
      const String text(reinterpret_cast<const char*>(Data), Size);
      fuzz::Refusable([&] {
        TMemoryStream out;
        HexStringToStream(text, &out);
        fuzz::Check(StreamToHexString(&out).size() <= text.size() || out.Size() == 0, "hex text reads back");
      });
      fuzz::Refusable([&] { StringToBoolean(text); });
      break;
    }
  }
  return 0;
}
