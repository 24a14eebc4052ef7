// Pictures: the stored forms of bitmaps (BMP) and icons (ICO) loaded by class and by
// signature through TPicture (JPEG registered as well), drawn, saved and loaded again;
// and a picture's properties as a form stores them, written and read again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "platform/gui/Graphics.h"
#include "platform/jpeg/Jpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  JpegInitialization();
  return 0;
}

namespace {

template <class G>
void DrawAndReload(G& graphic) {
  TBitmap target(8, 8);
  graphic.Draw(target.Canvas(), TRect(0, 0, 8, 8));
  const TBytes saved = graphic.SaveToBytes();
  if (saved.empty()) return;
  G again;
  again.LoadFromBytes(saved.data(), saved.size());
  fuzz::Check(again.Width() == graphic.Width() && again.Height() == graphic.Height(),
              "a saved picture loads again at its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint8_t how = Data[0] % 4;
  ++Data, --Size;
  fuzz::Refusable([&] {
    switch (how) {
      case 0: {
        TBitmap bitmap;
        bitmap.LoadFromBytes(Data, Size);
        DrawAndReload(bitmap);
        break;
      }
      case 1: {
        TIcon icon;
        icon.LoadFromBytes(Data, Size);
        DrawAndReload(icon);
        break;
      }
      case 2: {
        TPicture picture;
        TReadOnlyMemoryStream stream(Data, static_cast<Int64>(Size));
        TReader reader(&stream);
        reader.ReadProperties(&picture);
        TBytesStream written;
        TWriter writer(&written);
        writer.WriteProperties(&picture);
        written.SetPosition(0);
        TPicture again;
        TReader rereader(&written);
        rereader.ReadProperties(&again);
        fuzz::Check(again.Width() == picture.Width() && again.Height() == picture.Height(),
                    "a written picture reads back at its size");
        break;
      }
      default: {
        TPicture picture;
        picture.LoadFromBytes(Data, Size);
        if (picture.Graphic()) {
          TBitmap target(8, 8);
          picture.Graphic()->Draw(target.Canvas(), TRect(0, 0, 8, 8));
        }
        break;
      }
    }
  });
  return 0;
}
