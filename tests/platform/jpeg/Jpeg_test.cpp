// Tests of the JPEG graphic class: round trips through the stored form, the
// decoding options, the registry, and untrusted bytes (truncated, mutated,
// oversized) that must end in EInvalidGraphic and never in a crash.
#include "TestData.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/jpeg/Jpeg.h"
#include "tests/support/TempDir.h"

namespace {

Cardinal PixelAt(TBitmap& b, Integer x, Integer y) { return b.ScanLine(y)[x] & 0xFFFFFF; }
int Red(Cardinal p) { return int((p >> 16) & 0xFF); }
int Green(Cardinal p) { return int((p >> 8) & 0xFF); }
int Blue(Cardinal p) { return int(p & 0xFF); }

// A smooth picture (what JPEG keeps well): red across, green down, blue fixed.
std::unique_ptr<TBitmap> Gradient(Integer w, Integer h) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      b->ScanLine(y)[x] = 0xFF000000u | Cardinal(x * 255 / std::max(1, w - 1)) << 16 |
                          Cardinal(y * 255 / std::max(1, h - 1)) << 8 | 0x60u;
  return b;
}

TBytes Encode(TBitmap* bitmap, Integer quality = 90, bool grayscale = false, bool progressive = false) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(quality);
  jpeg.SetGrayscale(grayscale);
  jpeg.SetProgressiveEncoding(progressive);
  jpeg.Assign(bitmap);
  return jpeg.SaveToBytes();
}

// Largest and mean difference of the colour channels.
struct TDiff {
  int max = 0;
  double mean = 0;
};
TDiff Compare(TBitmap& a, TBitmap& b) {
  TDiff d;
  long sum = 0, n = 0;
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x) {
      const Cardinal p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int shift : {0, 8, 16}) {
        const int e = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        d.max = std::max(d.max, e);
        sum += e;
        ++n;
      }
    }
  d.mean = n ? double(sum) / double(n) : 0;
  return d;
}

std::unique_ptr<TBitmap> Decoded(TJPEGImage& jpeg) {
  auto b = std::make_unique<TBitmap>();
  b->Assign(&jpeg);
  return b;
}

TBytes ReadFile(const String& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the frame header's height (behind FF C0/C2, length, precision).
size_t FrameSizeOffset(const TBytes& b) {
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
  throw std::runtime_error("no frame header");
}

void SetFrameSize(TBytes& b, unsigned width, unsigned height) {
  const size_t at = FrameSizeOffset(b);
  b[at] = Byte(height >> 8);
  b[at + 1] = Byte(height);
  b[at + 2] = Byte(width >> 8);
  b[at + 3] = Byte(width);
}

// "JPEG-Fehler #" and the codec's message code.
bool IsCodecErrorText(const String& text) {
  const String prefix = "JPEG-Fehler #";
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(text.begin() + std::ptrdiff_t(prefix.size()), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

size_t Find(const TBytes& b, Byte marker, bool last = false) {
  size_t found = String::npos;
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker) {
      found = i;
      if (!last) break;
    }
  return found;
}

}  // namespace

TEST(JpegImage, RoundTripKeepsSizeAndPixelsWithinTolerance) {
  auto source = Gradient(97, 61);  // not a multiple of the 8x8 blocks
  const TBytes bytes = Encode(source.get());
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[2], 0xFF);

  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_FALSE(jpeg.Empty());
  EXPECT_EQ(jpeg.Width(), 97);
  EXPECT_EQ(jpeg.Height(), 61);
  auto back = Decoded(jpeg);
  ASSERT_EQ(back->Width(), 97);
  const TDiff d = Compare(*source, *back);
  EXPECT_LT(d.mean, 3.0);
  EXPECT_LT(d.max, 40);
  EXPECT_EQ(back->PixelFormat(), pf24bit);
  // The stored form is kept as loaded, not compressed again.
  EXPECT_EQ(jpeg.SaveToBytes(), bytes);
}

TEST(JpegImage, StreamsAndProgressiveEncoding) {
  auto source = Gradient(40, 30);
  TJPEGImage jpeg;
  jpeg.SetProgressiveEncoding(true);
  jpeg.Assign(source.get());
  TMemoryStream stream;
  stream.WriteBuffer("XY", 2);  // loading starts at the stream's position
  jpeg.SaveToStream(&stream);
  const TBytes bytes = jpeg.SaveToBytes();
  const Byte progressiveFrame[] = {0xFF, 0xC2};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(progressiveFrame), std::end(progressiveFrame)),
            bytes.end());
  stream.SetPosition(2);
  TJPEGImage loaded;
  loaded.LoadFromStream(&stream);
  EXPECT_EQ(loaded.Width(), 40);
  EXPECT_EQ(loaded.Height(), 30);
  auto back = Decoded(loaded);
  EXPECT_LT(Compare(*source, *back).mean, 3.0);
}

TEST(JpegImage, GrayscaleEncodingAndDecoding) {
  auto source = Gradient(32, 32);
  const TBytes colour = Encode(source.get());
  const TBytes gray = Encode(source.get(), 90, true);
  EXPECT_LT(gray.size(), colour.size());

  for (const TBytes* bytes : {&gray, &colour}) {
    TJPEGImage jpeg;
    jpeg.SetGrayscale(bytes == &colour);  // a colour picture decoded as grey
    jpeg.LoadFromBytes(bytes->data(), bytes->size());
    auto b = Decoded(jpeg);
    EXPECT_EQ(b->PixelFormat(), pf8bit);
    for (Integer y = 0; y < 32; y += 5)
      for (Integer x = 0; x < 32; x += 5) {
        const Cardinal p = PixelAt(*b, x, y);
        EXPECT_EQ(Red(p), Green(p));
        EXPECT_EQ(Green(p), Blue(p));
      }
  }
}

TEST(JpegImage, SettingGrayscaleAfterLoadingDecodesAgain) {
  auto source = Gradient(24, 16);
  const TBytes bytes = Encode(source.get());
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  int changes = 0;
  jpeg.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  jpeg.SetGrayscale(true);
  EXPECT_EQ(changes, 1);
  const Cardinal p = PixelAt(*Decoded(jpeg), 20, 2);
  EXPECT_EQ(Red(p), Blue(p));
  EXPECT_EQ(jpeg.SaveToBytes(), bytes);  // decoding options leave the stored form alone
}

TEST(JpegImage, QualityChangesTheSize) {
  auto source = Gradient(128, 96);
  const TBytes low = Encode(source.get(), 10);
  const TBytes high = Encode(source.get(), 95);
  EXPECT_LT(low.size(), high.size());
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(0);
  EXPECT_EQ(jpeg.CompressionQuality(), 1);
  jpeg.SetCompressionQuality(500);
  EXPECT_EQ(jpeg.CompressionQuality(), 100);
  EXPECT_EQ(TJPEGImage().CompressionQuality(), 90);
}

TEST(JpegImage, ScaleDecodesSmaller) {
  auto source = Gradient(100, 60);
  const TBytes bytes = Encode(source.get());
  struct Case {
    TJPEGScale scale;
    Integer width, height;
  };
  for (const Case& c : {Case{jsFullSize, 100, 60}, Case{jsHalf, 50, 30}, Case{jsQuarter, 25, 15},
                        Case{jsEighth, 13, 8}}) {
    SCOPED_TRACE(static_cast<int>(c.scale));
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    jpeg.SetScale(c.scale);
    EXPECT_EQ(jpeg.Width(), c.width);
    EXPECT_EQ(jpeg.Height(), c.height);
    for (TJPEGPerformance performance : {jpBestQuality, jpBestSpeed}) {
      jpeg.SetPerformance(performance);
      auto b = Decoded(jpeg);
      EXPECT_EQ(b->Width(), c.width);
      EXPECT_EQ(b->Height(), c.height);
      // The top-right corner stays red-ish and the bottom-left green-ish.
      EXPECT_GT(Red(PixelAt(*b, c.width - 1, 0)), 180);
      EXPECT_GT(Green(PixelAt(*b, 0, c.height - 1)), 180);
    }
  }
}

TEST(JpegImage, EightBitPixelFormatQuantizes) {
  auto source = Gradient(64, 64);
  const TBytes bytes = Encode(source.get());
  for (TJPEGPerformance performance : {jpBestQuality, jpBestSpeed}) {
    TJPEGImage jpeg;
    jpeg.SetPixelFormat(jf8Bit);
    jpeg.SetPerformance(performance);
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    auto b = Decoded(jpeg);
    EXPECT_EQ(b->PixelFormat(), pf8bit);
    std::set<Cardinal> colours;
    for (Integer y = 0; y < 64; ++y)
      for (Integer x = 0; x < 64; ++x) colours.insert(PixelAt(*b, x, y));
    EXPECT_LE(colours.size(), 256u);
    EXPECT_LT(Compare(*source, *b).mean, 20.0);
  }
}

TEST(JpegImage, AdobeCmykDecodesToItsColours) {
  TJPEGImage jpeg;
  jpeg.LoadFromFile(String(KORVADA_TEST_DATA) + "/cmyk-adobe.jpg");
  ASSERT_EQ(jpeg.Width(), 16);
  auto b = Decoded(jpeg);
  const Cardinal red = PixelAt(*b, 2, 8), blue = PixelAt(*b, 13, 8);
  EXPECT_GT(Red(red), 220);
  EXPECT_LT(Green(red), 40);
  EXPECT_LT(Blue(red), 40);
  EXPECT_LT(Red(blue), 40);
  EXPECT_GT(Blue(blue), 220);

  jpeg.SetGrayscale(true);
  const Cardinal gray = PixelAt(*Decoded(jpeg), 2, 8);
  EXPECT_EQ(Red(gray), Blue(gray));
  EXPECT_NEAR(Red(gray), 76, 12);
}

TEST(JpegImage, AssignAndDraw) {
  auto source = Gradient(20, 10);
  TJPEGImage jpeg;
  jpeg.Assign(source.get());
  EXPECT_EQ(jpeg.Width(), 20);
  EXPECT_THROW(jpeg.SetWidth(5), EInvalidGraphicOperation);
  EXPECT_THROW(jpeg.SetHeight(5), EInvalidGraphicOperation);

  TJPEGImage copy;
  copy.SetScale(jsHalf);
  copy.SetCompressionQuality(40);
  copy.Assign(&jpeg);
  EXPECT_EQ(copy.Scale(), jsFullSize);
  EXPECT_EQ(copy.CompressionQuality(), 90);
  EXPECT_EQ(copy.SaveToBytes(), jpeg.SaveToBytes());

  TBitmap target(40, 20);
  target.Canvas()->StretchDraw(TRect(0, 0, 40, 20), &jpeg);
  EXPECT_GT(Red(PixelAt(target, 39, 0)), 200);
  EXPECT_LT(Red(PixelAt(target, 0, 0)), 40);

  jpeg.SetTransparent(true);  // kept, not applied: the picture stays opaque
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 40, 20));
  target.Canvas()->Draw(0, 0, &jpeg);
  EXPECT_LT(Red(PixelAt(target, 0, 0)), 40);

  jpeg.Assign(nullptr);
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_TRUE(jpeg.SaveToBytes().empty());
  EXPECT_EQ(jpeg.Width(), 0);
}

TEST(JpegImage, CompressUsesTheCurrentSettings) {
  auto source = Gradient(48, 48);
  TJPEGImage jpeg;
  jpeg.Assign(source.get());
  jpeg.JPEGNeeded();
  const size_t first = jpeg.SaveToBytes().size();
  jpeg.SetCompressionQuality(5);
  EXPECT_EQ(jpeg.SaveToBytes().size(), first);  // quality applies to the next compression
  jpeg.Compress();
  EXPECT_LT(jpeg.SaveToBytes().size(), first);
}

TEST(JpegImage, ProgressReportsStagesAndMayStopTheWork) {
  auto source = Gradient(64, 64);
  const TBytes bytes = Encode(source.get(), 90, false, true);
  std::vector<std::pair<TProgressStage, int>> seen;
  TJPEGImage jpeg;
  jpeg.SetOnProgress(TProgressEvent::Function(
      [&](TObject* sender, TProgressStage stage, Byte percent, bool, const TRect&, const String&) {
        EXPECT_EQ(sender, &jpeg);
        seen.emplace_back(stage, percent);
      },
      &seen));
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().first, psStarting);
  EXPECT_EQ(seen.back(), std::make_pair(psEnding, 100));
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, psRunning);
    EXPECT_GE(seen[i].second, seen[i - 1].second);
  }

  auto other = Gradient(8, 8);
  const TBytes small = Encode(other.get());
  TJPEGImage stopped;
  stopped.LoadFromBytes(small.data(), small.size());
  stopped.SetOnProgress(TProgressEvent::Function(
      [](TObject*, TProgressStage stage, Byte, bool, const TRect&, const String&) {
        if (stage == psRunning) Abort();
      },
      &small));
  EXPECT_THROW(stopped.LoadFromBytes(bytes.data(), bytes.size()), EAbort);
  EXPECT_EQ(stopped.Width(), 8);  // the former content stays
  EXPECT_EQ(stopped.SaveToBytes(), small);
}

TEST(JpegImage, TruncatedPictureDecodesWhatArrived) {
  auto source = Gradient(256, 256);
  const TBytes bytes = Encode(source.get());
  TBytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 2 / 3));
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(cut.data(), cut.size());
  auto b = Decoded(jpeg);
  ASSERT_EQ(b->Height(), 256);
  for (Integer x = 0; x < 256; x += 25) EXPECT_NEAR(Red(PixelAt(*b, x, 1)), Red(PixelAt(*source, x, 1)), 24);
  const Cardinal bottom = PixelAt(*b, 255, 255);  // never arrived: grey
  EXPECT_NEAR(Red(bottom), 128, 24);
  EXPECT_NEAR(Green(bottom), 128, 24);
}

TEST(JpegImage, BrokenHeadersRaiseTheCodecError) {
  auto source = Gradient(16, 16);
  const TBytes bytes = Encode(source.get());
  const std::vector<TBytes> cases = {
      TBytes(),
      TBytes{0xFF, 0xD8, 0xFF},
      TBytes(bytes.begin(), bytes.begin() + 40),
      TBytes{'B', 'M', 0, 0, 0, 0},
  };
  for (const TBytes& c : cases) {
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    try {
      jpeg.LoadFromBytes(c.data(), c.size());
      ADD_FAILURE() << "loaded " << c.size() << " bytes";
    } catch (const EJPEG& e) {
      EXPECT_TRUE(IsCodecErrorText(e.Message())) << e.Message();
    }
    EXPECT_EQ(jpeg.Width(), 16);  // a failed load keeps the former picture
  }
}

TEST(JpegImage, OversizedPicturesAreRefusedBeforeDecoding) {
  auto source = Gradient(16, 16);
  const TBytes bytes = Encode(source.get());
  String tooBig;
  {
    TBytes b = bytes;
    SetFrameSize(b, 65000, 65000);
    TJPEGImage jpeg;
    try {
      jpeg.LoadFromBytes(b.data(), b.size());
      FAIL() << "decoded 65000 x 65000";
    } catch (const EJPEG& e) {
      tooBig = e.Message();
    }
  }
  struct Case {
    unsigned width, height;
  };
  for (const Case& c : {Case{16385, 16}, Case{16, 16385}, Case{16384, 16384}, Case{16384, 4097}}) {
    TBytes b = bytes;
    SetFrameSize(b, c.width, c.height);
    TJPEGImage jpeg;
    // Progress is reported once the picture's data is decoded; the refusal
    // comes before that, on the header alone.
    std::vector<TProgressStage> stages;
    jpeg.SetOnProgress(TProgressEvent::Function(
        [&](TObject*, TProgressStage stage, Byte, bool, const TRect&, const String&) { stages.push_back(stage); },
        &stages));
    try {
      jpeg.LoadFromBytes(b.data(), b.size());
      ADD_FAILURE() << "decoded " << c.width << " x " << c.height;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), tooBig);
    }
    EXPECT_EQ(stages, std::vector<TProgressStage>{psStarting});
    EXPECT_TRUE(jpeg.Empty());
  }
  EXPECT_TRUE(IsCodecErrorText(tooBig)) << tooBig;

  // Nor is a picture written that could not be read again.
  TBitmap wide(JpegMaxDimension + 1, 2);
  TJPEGImage jpeg;
  jpeg.Assign(&wide);
  try {
    jpeg.SaveToBytes();
    ADD_FAILURE() << "compressed a picture beyond the limits";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message(), tooBig);
  }
}

TEST(JpegImage, MutatedBytesDecodeOrRaise) {
  auto source = Gradient(40, 24);
  const std::vector<TBytes> seeds = {Encode(source.get()), Encode(source.get(), 50, false, true),
                                     Encode(source.get(), 75, true)};
  std::mt19937 random(20261226);
  int decoded = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    TBytes b = seeds[size_t(i) % seeds.size()];
    // Every other case damages the markers and tables in front of the first scan.
    const size_t range = i % 2 ? b.size() : Find(b, 0xDA) + 12;
    const int edits = 1 + int(random() % 4);
    for (int k = 0; k < edits; ++k) {
      const size_t at = random() % std::min(range, b.size());
      switch (random() % 4) {
        case 0: b[at] = Byte(random()); break;
        case 1: b[at] ^= Byte(1u << (random() % 8)); break;
        case 2: b.resize(std::max<size_t>(at, 1)); break;
        default: b.insert(b.begin() + std::ptrdiff_t(at), Byte(random())); break;
      }
    }
    TJPEGImage jpeg;
    jpeg.SetScale(TJPEGScale(i % 4));
    jpeg.SetPixelFormat(i % 5 == 0 ? jf8Bit : jf24Bit);
    try {
      jpeg.LoadFromBytes(b.data(), b.size());
      ++decoded;
      EXPECT_GT(jpeg.Width(), 0);
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

TEST(JpegImage, EndlessScansAreRefused) {
  auto source = Gradient(16, 16);
  const TBytes bytes = Encode(source.get(), 90, false, true);
  const size_t lastScan = Find(bytes, 0xDA, true), end = Find(bytes, 0xD9, true);
  ASSERT_LT(lastScan, end);
  TBytes many(bytes.begin(), bytes.begin() + std::ptrdiff_t(end));
  for (int i = 0; i < 1100; ++i)
    many.insert(many.end(), bytes.begin() + std::ptrdiff_t(lastScan), bytes.begin() + std::ptrdiff_t(end));
  many.insert(many.end(), {0xFF, 0xD9});
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromBytes(many.data(), many.size());
    ADD_FAILURE() << "decoded 1100 extra scans";
  } catch (const EJPEG& e) {
    EXPECT_TRUE(IsCodecErrorText(e.Message())) << e.Message();
  }
  TBytes some(bytes.begin(), bytes.begin() + std::ptrdiff_t(end));
  for (int i = 0; i < 20; ++i)
    some.insert(some.end(), bytes.begin() + std::ptrdiff_t(lastScan), bytes.begin() + std::ptrdiff_t(end));
  some.insert(some.end(), {0xFF, 0xD9});
  jpeg.LoadFromBytes(some.data(), some.size());
  EXPECT_EQ(jpeg.Width(), 16);
}

// Every scan of a progressive picture is a pass over all of its pixels, even when the
// scan brings no data: a few bytes per scan must not buy minutes of decoding.
TEST(JpegImage, ScansAreCappedByThePixelsTheyPassOver) {
  auto source = Gradient(16, 16);
  const TBytes bytes = Encode(source.get(), 90, false, true);
  const size_t lastScan = Find(bytes, 0xDA, true), end = Find(bytes, 0xD9, true);
  auto withScans = [&](int extra) {
    TBytes b(bytes.begin(), bytes.begin() + std::ptrdiff_t(end));
    for (int i = 0; i < extra; ++i)
      b.insert(b.end(), bytes.begin() + std::ptrdiff_t(lastScan), bytes.begin() + std::ptrdiff_t(end));
    b.insert(b.end(), {0xFF, 0xD9});
    SetFrameSize(b, 8192, 4096);
    return b;
  };
  const TBytes many = withScans(700);
  EXPECT_LT(many.size(), 20000u);
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromBytes(many.data(), many.size());
    ADD_FAILURE() << "decoded 700 scans of 8192 x 4096 pixels";
  } catch (const EJPEG& e) {
    EXPECT_TRUE(IsCodecErrorText(e.Message())) << e.Message();
  }
  EXPECT_TRUE(jpeg.Empty());
  // The scans of an ordinary progressive picture of that size, and more, still decode.
  const TBytes ordinary = withScans(20);
  jpeg.LoadFromBytes(ordinary.data(), ordinary.size());
  EXPECT_EQ(jpeg.Width(), 8192);
}

TEST(JpegImage, RegisteredForItsExtensionsAndSignature) {
  for (const char* ext : {"jpg", "jpeg", "JPG", ".jpeg"}) {
    const TGraphicFormat* f = FindGraphicFormatByExtension(ext);
    ASSERT_NE(f, nullptr) << ext;
    EXPECT_EQ(f->Class, TJPEGImage::StaticClass());
    EXPECT_EQ(f->Description, "JPEG Image File");
  }
  EXPECT_NE(GraphicFilter(nullptr).find("JPEG Image File (*.jpg)|*.jpg"), String::npos);

  auto source = Gradient(30, 20);
  const TBytes bytes = Encode(source.get());
  const TGraphicFormat* bySignature = FindGraphicFormatBySignature(bytes.data(), bytes.size());
  ASSERT_NE(bySignature, nullptr);
  EXPECT_EQ(bySignature->Class, TJPEGImage::StaticClass());

  TPicture picture;
  picture.LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 30);

  const String dir = MakeTestDir("jpeg");
  for (const char* name : {"a.jpg", "b.JPEG"}) {
    TPicture saved;
    saved.SetGraphic(picture.Graphic());
    ASSERT_NE(dynamic_cast<TJPEGImage*>(saved.Graphic()), nullptr);
    saved.SaveToFile(dir + name);
    EXPECT_EQ(ReadFile(dir + name), bytes);
    TPicture loaded;
    loaded.LoadFromFile(dir + name);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(loaded.Graphic()), nullptr) << name;
    EXPECT_EQ(loaded.Height(), 20);
  }

  std::ofstream(dir + "bad.jpg", std::ios::binary) << "not a picture";
  TPicture bad;
  EXPECT_THROW(bad.LoadFromFile(dir + "bad.jpg"), EJPEG);

  JpegFinalization();
  EXPECT_EQ(FindGraphicFormatByExtension("jpg"), nullptr);
  EXPECT_EQ(FindGraphicFormatBySignature(bytes.data(), bytes.size()), nullptr);
  JpegInitialization();
  EXPECT_NE(FindGraphicFormatByExtension("jpeg"), nullptr);
}
