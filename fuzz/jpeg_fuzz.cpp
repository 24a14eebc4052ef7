// JPEG pictures: decoded with every combination of the decoding settings, drawn, and the
// stored bytes kept as they were loaded.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "platform/jpeg/Jpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint8_t settings = Data[0];
  ++Data, --Size;
  fuzz::Refusable([&] {
    TJPEGImage jpeg;
    jpeg.SetScale(TJPEGScale(settings & 3));
    jpeg.SetGrayscale(settings & 4);
    jpeg.SetPixelFormat(settings & 8 ? jf8Bit : jf24Bit);
    jpeg.SetPerformance(settings & 16 ? jpBestSpeed : jpBestQuality);
    jpeg.SetSmoothing(settings & 32);
    jpeg.LoadFromBytes(Data, Size);
    fuzz::Check(jpeg.Width() > 0 && jpeg.Height() > 0, "a loaded picture has a size");
    TBitmap target(8, 8);
    jpeg.Draw(target.Canvas(), TRect(0, 0, 8, 8));
    const TBytes saved = jpeg.SaveToBytes();
    fuzz::Check(saved.size() == Size && std::equal(saved.begin(), saved.end(), Data), "the stored bytes stay");
  });
  return 0;
}
