// Print style files: a style file (version, current style, the manager with its
// styles as a component image) read into a manager that holds two styles of
// the same names, so that both the update of present styles and the making of
// new ones are reached; a damaged file must leave the former styles.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include <memory>

#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPgsDlg.h"

namespace {
void IgnoreException(void*, TObject*, const Exception&) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  qzHFFunctionsInitialization();
  qzPgsDlgInitialization();
  // A refused file is reported through the application; here that report goes nowhere.
  Application->SetOnException(TExceptionEvent::Function(
      [](TObject*, const Exception&) {}, reinterpret_cast<const void*>(&IgnoreException)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  manager->SetName("psm");
  for (const char* name : {"styleA", "styleB"})
    manager->CreateStyle(TqzPSPrintStyle::StaticClass())->SetName(name);
  TMemoryStream stream;
  if (Size) stream.WriteBuffer(Data, Int64(Size));
  stream.SetPosition(0);
  fuzz::Refusable([&] { manager->LoadFromStream(&stream); });
  for (int i = 0; i < manager->Count(); ++i) (void)manager->Styles(i)->StyleCaption();
  return 0;
}
