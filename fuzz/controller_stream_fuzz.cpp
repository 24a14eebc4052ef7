// The data controller's stream (the grid's stored data): records read from the bytes into
// a controller of several value types; a refused stream leaves the records as they were,
// and an accepted one written again reads back to the same bytes.
#include "fuzz/FuzzSupport.h"

#include "data/kvData.h"

namespace {

TBytes Saved(TkvDataController& AController) {
  TMemoryStream out;
  AController.SaveToStream(&out);
  const Byte* p = static_cast<const Byte*>(out.Memory());
  return TBytes(p, p + out.Size());
}

void Structure(TkvDataController& AController, Byte AFlags) {
  const TkvValueTypeClass types[] = {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass(),
                                     TkvFloatValueType::StaticClass(), TkvDateTimeValueType::StaticClass(),
                                     TkvVariantValueType::StaticClass()};
  for (size_t i = 0; i < std::size(types); ++i) {
    AController.AddItem(nullptr);
    AController.SetValueTypeClass(static_cast<int>(i), types[i]);
    AController.SetDisplayTextStored(static_cast<int>(i), (AFlags >> i) & 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvDataStorageInitialization();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const Byte flags = Data[0];
  ++Data, --Size;
  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  Structure(controller, flags);
  controller.SetRecordCount(2);
  controller.SetValue(0, 0, "kept");
  controller.SetValue(1, 1, 7);
  const TBytes before = Saved(controller);
  TReadOnlyMemoryStream in(Data, static_cast<Int64>(Size));
  try {
    controller.LoadFromStream(&in);
  } catch (const Exception&) {
    fuzz::Check(Saved(controller) == before, "a refused stream leaves the records as they were");
    return 0;
  }
  for (int r = 0; r < controller.GetRecordCount(); ++r)
    for (int i = 0; i < controller.GetItemCount(); ++i) {
      fuzz::Refusable([&] { controller.GetValue(r, i); });
      fuzz::Refusable([&] { controller.GetDisplayText(r, i); });
    }
  const TBytes first = Saved(controller);
  TkvDataController again(&owner);
  Structure(again, flags);
  TReadOnlyMemoryStream back(first);
  again.LoadFromStream(&back);
  fuzz::Check(back.Position() == back.Size(), "a written stream is read to its end");
  fuzz::Check(Saved(again) == first, "a written stream reads back the same");
  return 0;
}
