// Metafiles: the stored form of a recorded picture (a report file's first-page
// picture) loaded, drawn at two sizes, saved and loaded again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "platform/gui/Graphics.h"

// Fontconfig, which Qt asks to match the fonts of a metafile's texts, keeps
// its pattern caches until the process ends; none of it is reachable from our code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Refusable([&] {
    TMetafile meta;
    meta.LoadFromBytes(Data, Size);
    TBitmap target(16, 12);
    target.Canvas()->StretchDraw(TRect(0, 0, 16, 12), &meta);
    target.Canvas()->StretchDraw(TRect(2, 2, 7, 5), &meta);
    const TBytes saved = meta.SaveToBytes();
    if (saved.empty()) return;
    TMetafile again;
    again.LoadFromBytes(saved.data(), saved.size());
    fuzz::Check(again.Width() == meta.Width() && again.Height() == meta.Height(),
                "a saved metafile loads again at its size");
  });
  return 0;
}
