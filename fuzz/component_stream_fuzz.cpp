// Component streams and the filer: a component tree read into an existing root or into a
// new one of the stored class, with properties of every value kind (integers, floats,
// texts, identifiers, sets, lists, binary data, collections) and children of registered
// classes; whatever was read is written and read again to the same properties.
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"

using fuzz::TFuzzPart;
using fuzz::TFuzzRoot;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterClass(TFuzzPart::StaticClass());
  RegisterClass(TFuzzRoot::StaticClass());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const bool newRoot = Data[0] & 1;
  ++Data, --Size;
  std::unique_ptr<TFuzzPart> root;
  fuzz::Refusable([&] {
    TReadOnlyMemoryStream stream(Data, static_cast<Int64>(Size));
    if (newRoot) {
      TReader reader(&stream);
      std::unique_ptr<TComponent> made(reader.ReadRootComponent(nullptr));
      if (auto* part = dynamic_cast<TFuzzPart*>(made.get())) {
        made.release();
        root.reset(part);
      }
    } else {
      root = std::make_unique<TFuzzRoot>(nullptr);
      stream.ReadComponent(root.get());
    }
  });
  if (!root) return 0;
  fuzz::Check((root->ComponentState() * TComponentState{csLoading, csReading}).Empty(),
              "reading ends the loading state");
  TBytesStream written;
  fuzz::Refusable([&] { written.WriteComponent(root.get()); });
  if (written.Size() == 0) return 0;
  written.SetPosition(0);
  TReader reader(&written);
  std::unique_ptr<TComponent> again(reader.ReadRootComponent(nullptr));
  auto* part = dynamic_cast<TFuzzPart*>(again.get());
  fuzz::Check(part && part->ClassType() == root->ClassType(), "a written tree reads back as its class");
  fuzz::Check(part->Describe() == root->Describe(), "a written tree reads back the same");
  return 0;
}
