// Tree list layouts: a stored layout (bands, columns, row counts, sorting) read from an ini
// file or from the registry into a grid of three columns in two bands, then painted.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "classic/treelist/qzTL.h"
#include "platform/rtl/Registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint8_t how = Data[0];
  ++Data, --Size;
  auto grid = std::make_unique<TCustomqzTreeListControl>(nullptr);
  grid->SetName("Grid1");
  grid->SetIniSectionName("Grid1");
  grid->Bands()->Add();
  for (const char* name : {"Name", "Size", "Date"}) grid->CreateColumn(TqzTreeListColumn::StaticClass())->SetName(name);
  if (how & 2) grid->SetOptionsEx(grid->OptionsEx() + TqzTreeListOptionsEx{aoMultiSort});
  fuzz::Refusable([&] {
    if (how & 1) {
      const String file = fuzz::WriteTempFile("registry", Data, Size);
      TRegistry::SetHiveFileName(HKEY_CURRENT_USER, file);
      grid->LoadFromRegistry("\\Grid1");
    } else {
      grid->LoadFromIniFile(fuzz::WriteTempFile("layout.ini", Data, Size));
    }
  });
  grid->SetBounds(0, 0, 200, 100);
  TBitmap target(200, 100);
  fuzz::Refusable([&] { grid->PaintTo(target.Canvas()->Handle(), 0, 0); });
  return 0;
}
