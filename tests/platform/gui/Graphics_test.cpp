// Fonts, brushes, pens and the canvas over raster and recording DCs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/Graphics.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

TEST(Font, DefaultsAndChangeNotification) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  int changes = 0;
  font.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  font.SetStyle({fsBold});
  font.SetStyle({fsBold});
  EXPECT_EQ(changes, 2);
}

TEST(Canvas, BitmapCanvasFillsAndReadsPixels) {
  TBitmap bmp(20, 10);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(2, 2, 5, 4));
  EXPECT_EQ(c->Pixels(2, 2), clRed);
  EXPECT_EQ(c->Pixels(4, 3), clRed);
  EXPECT_EQ(c->Pixels(5, 3), clWhite);
  EXPECT_EQ(c->Pixels(4, 4), clWhite);
  c->Font()->SetColor(clBlue);
  EXPECT_GT(c->TextWidth("Hallo"), 0);
  EXPECT_GT(c->TextHeight("Hallo"), 0);
}

TEST(Color, ColorToRGBTakesBothSystemFlagForms) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(TColor(0xFF00000F)), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clHighlight), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ColorToRGB(clHotLight), GetSysColor(COLOR_HOTLIGHT));
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clMoneyGreen), RGB(192, 220, 192));
  EXPECT_EQ(GetRValue(ColorToRGB(clSkyBlue)), 166);
  EXPECT_EQ(GetNearestColor(nullptr, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(0x00123456), "$00123456");
  EXPECT_EQ(StringToColor("clInfoBk"), clInfoBk);
  EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
  EXPECT_THROW(StringToColor("purple-ish"), EConvertError);
}

TEST(Font, AssignEqualityAndHandle) {
  TFont a, b;
  EXPECT_TRUE(a == b);
  a.SetName("Arial");
  a.SetStyle({fsItalic, fsUnderline});
  a.SetColor(clRed);
  a.SetOrientation(900);
  EXPECT_FALSE(a == b);
  b.Assign(&a);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b.Style().Contains(fsItalic));
  EXPECT_FALSE(b.Style().Contains(fsBold));
  TLogFont lf;
  ASSERT_TRUE(GetObject(b.Handle(), lf));
  EXPECT_EQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfEscapement, 900);
  // A handle taken over brings its logical font along.
  lf.lfHeight = 24;
  lf.lfWeight = FW_BOLD;
  TFont c;
  c.SetHandle(CreateFontIndirect(lf));
  EXPECT_EQ(c.Height(), 24);
  EXPECT_EQ(c.Size(), -18);
  EXPECT_TRUE(c.Style().Contains(fsBold));
  TBrush brush;
  EXPECT_THROW(c.Assign(&brush), EConvertError);
  EXPECT_THROW(brush.Assign(&c), EConvertError);
  EXPECT_EQ(SubstituteFontName("Courier New"), "Liberation Mono");
  EXPECT_EQ(SubstituteFontName("TAHOMA"), "Liberation Sans");
  EXPECT_EQ(SubstituteFontName("Liberation Serif"), "Liberation Serif");
  const auto names = GetFontNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Arial"), names.end());
}

TEST(Canvas, ObjectsAreReselectedAfterTheirChangeAndAfterRestoreDC) {
  TBitmap bmp(10, 10);
  TCanvas* c = bmp.Canvas();
  HDC dc = c->Handle();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c->Brush()->Handle());
  const int saved = SaveDC(dc);
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(5, 5, 10, 10));
  RestoreDC(dc, saved);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c->Brush()->Handle());  // the brush object stays
  EXPECT_EQ(c->Pixels(1, 1), clRed);
  EXPECT_EQ(c->Pixels(6, 6), clBlue);
  int changes = 0;
  c->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  c->Pen()->SetColor(clLime);
  c->MoveTo(0, 9);
  c->LineTo(10, 9);
  EXPECT_EQ(c->Pixels(3, 9), clLime);
  EXPECT_EQ(changes, 1);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetMode(pmNot);
  c->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(c->Pixels(5, 0), TColor(ColorToRGB(clWhite) ^ 0xFFFFFF ^ 0));  // white turned black
  EXPECT_EQ(c->Pixels(1, 1), clRed);                                        // the clear brush left it
}

TEST(Canvas, TextOutMovesThePenAndTextRectClips) {
  TBitmap bmp(100, 30);
  TCanvas* c = bmp.Canvas();
  c->TextOut(3, 4, "Hallo");
  EXPECT_EQ(c->PenPos(), TPoint(3 + c->TextWidth("Hallo"), 4));
  TBitmap other(100, 30);
  TCanvas* o = other.Canvas();
  o->Brush()->SetColor(clYellow);
  o->TextRect(Rect(0, 0, 10, 10), 0, 0, "WWWWWW");
  EXPECT_EQ(o->Pixels(9, 9), clYellow);
  for (int y = 0; y < 30; ++y)
    for (int x = 10; x < 100; ++x) ASSERT_EQ(o->Pixels(x, y), clWhite) << x << "," << y;
  TRect r(0, 0, 1, 0);
  String text = "zwei Worte";
  c->TextRect(r, text, {TTextFormats::tfWordBreak, TTextFormats::tfCalcRect});
  EXPECT_EQ(r.Height(), 2 * c->TextHeight("Wg"));
}

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

namespace {
TBytes BmpBytes(TPixelFormat format) {
  TBitmap b(5, 3);
  b.SetPixelFormat(format);
  b.Canvas()->SetPixels(0, 0, clRed);
  b.Canvas()->SetPixels(4, 2, clBlack);
  b.Canvas()->SetPixels(2, 1, clBlue);
  return b.SaveToBytes();
}
}  // namespace

TEST(Bitmap, StoredFormRoundTripsPerPixelFormat) {
  for (TPixelFormat f : {pf24bit, pf32bit, pf1bit}) {
    const TBytes bytes = BmpBytes(f);
    TBitmap b;
    b.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.PixelFormat(), f);
    EXPECT_EQ(b.Canvas()->Pixels(4, 2), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clWhite);
    if (f != pf1bit) {
      EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
      EXPECT_EQ(b.Canvas()->Pixels(2, 1), clBlue);
    }
    EXPECT_EQ(b.SaveToBytes(), bytes);
  }
  // Through a stream, from its position to its end.
  TMemoryStream stream;
  const Byte prefix[3] = {1, 2, 3};
  stream.WriteBuffer(prefix, 3);
  TBitmap source(3, 2);
  source.Canvas()->SetPixels(2, 1, clNavy);
  source.SaveToStream(&stream);
  stream.SetPosition(3);
  TBitmap loaded;
  loaded.LoadFromStream(&stream);
  EXPECT_EQ(loaded.Canvas()->Pixels(2, 1), clNavy);
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Bitmap, MalformedStoredFormsAreRefused) {
  const TBytes good = BmpBytes(pf24bit);
  auto with = [&](size_t at, std::initializer_list<Byte> bytes) {
    TBytes b = good;
    size_t i = at;
    for (Byte v : bytes) b[i++] = v;
    return b;
  };
  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"empty", {}},
      {"truncated pixels", TBytes(good.begin(), good.end() - 5)},
      {"truncated header", TBytes(good.begin(), good.begin() + 30)},
      {"no signature", with(0, {'X', 'M'})},
      {"pixel offset past the end", with(10, {0xFF, 0xFF, 0, 0})},
      {"huge width", with(18, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"zero height", with(22, {0, 0, 0, 0})},
      {"bit count 7", with(28, {7, 0})},
      {"run-length compression", with(30, {1, 0, 0, 0})},
      {"header size beyond the data", with(14, {0xFF, 0xFF, 0, 0})},
  };
  for (const auto& [name, bytes] : cases) {
    TBitmap b(2, 2);
    try {
      b.LoadFromBytes(bytes.data(), bytes.size());
      ADD_FAILURE() << name << " was accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid") << name;
    }
    EXPECT_EQ(b.Width(), 2) << name << ": a refused form keeps the old image";
  }
}

TEST(Bitmap, TransparentColourModesAndMask) {
  TBitmap b(4, 4);
  b.Canvas()->SetPixels(0, 3, clLime);
  EXPECT_EQ(b.TransparentMode(), tmAuto);
  EXPECT_EQ(b.TransparentColor(), clLime);  // the bottom-left pixel
  b.SetTransparentColor(clRed);
  EXPECT_EQ(b.TransparentMode(), tmFixed);
  EXPECT_EQ(b.TransparentColor(), clRed);
  b.SetTransparentMode(tmAuto);
  EXPECT_EQ(b.TransparentColor(), clLime);

  // A transparent bitmap leaves the canvas showing through its transparent colour.
  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  b.SetTransparent(true);
  target.Canvas()->Draw(0, 0, &b);
  EXPECT_EQ(target.Canvas()->Pixels(0, 3), clBlue);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clWhite);

  b.Mask(clLime);
  EXPECT_TRUE(b.Monochrome());
  EXPECT_EQ(b.Canvas()->Pixels(0, 3), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clBlack);
}

TEST(Bitmap, SizeScanLinesAndChangeEvents) {
  TBitmap b;
  EXPECT_TRUE(b.Empty());
  int changes = 0;
  b.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  b.SetSize(3, 2);
  EXPECT_EQ(changes, 1);
  b.Canvas()->SetPixels(2, 1, clRed);
  EXPECT_EQ(b.ScanLine(1)[2], 0xFFFF0000u);  // B, G, R, A in memory
  b.SetSize(4, 4);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(3, 3), clWhite);
  EXPECT_THROW(b.ScanLine(4), EInvalidGraphicOperation);
  TBitmap copy;
  copy.Assign(&b);
  EXPECT_EQ(copy.Canvas()->Pixels(2, 1), clRed);
  EXPECT_THROW(b.LoadFromResourceName("NOSUCHBITMAP"), EResNotFound);
}

TEST(Icon, DecodesAnIcoWithItsMask) {
  // One 2x2 32-bit image (no alpha values) with an AND mask hiding the top-left pixel.
  TBytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
  const Cardinal size = 40 + 16 + 8;
  for (Cardinal v : {size, Cardinal(22)})
    for (int i = 0; i < 4; ++i) ico.push_back(Byte(v >> (8 * i)));
  const Byte header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
  ico.insert(ico.end(), header, header + 40);
  for (int i = 0; i < 4; ++i) ico.insert(ico.end(), {0x00, 0x00, 0xFF, 0x00});  // red, bottom row first
  ico.insert(ico.end(), {0, 0, 0, 0, 0x80, 0, 0, 0});                            // bottom row, then top row
  TIcon icon;
  icon.LoadFromBytes(ico.data(), ico.size());
  EXPECT_EQ(icon.Width(), 2);
  EXPECT_EQ(icon.Height(), 2);
  TBitmap target(2, 2);
  target.Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(0, 1), clRed);
  EXPECT_THROW(icon.SetWidth(3), EInvalidGraphicOperation);
  TBytes broken(ico.begin(), ico.begin() + 30);
  EXPECT_THROW(icon.LoadFromBytes(broken.data(), broken.size()), EInvalidGraphic);
}

TEST(Picture, RegistryFindsClassesByExtensionAndSignature) {
  EXPECT_EQ(FindGraphicFormatByExtension(".BMP")->Class, TBitmap::StaticClass());
  EXPECT_EQ(FindGraphicFormatByExtension("ico")->Class, TIcon::StaticClass());
  EXPECT_EQ(FindGraphicFormatByExtension("wmf"), nullptr);
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico");
  TPicture pic;
  int changes = 0;
  pic.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  const TBytes bytes = BmpBytes(pf24bit);
  pic.LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 5);
  EXPECT_GE(changes, 1);
  changes = 0;
  pic.Bitmap()->Canvas()->SetPixels(0, 0, clGreen);
  EXPECT_GE(changes, 1);
  TPicture other;
  other.Assign(&pic);
  EXPECT_EQ(other.Bitmap()->Canvas()->Pixels(0, 0), clGreen);
  const Byte junk[] = {1, 2, 3, 4};
  EXPECT_THROW(pic.LoadFromBytes(junk, sizeof junk), EInvalidGraphic);
  EXPECT_THROW(pic.LoadFromFile("/tmp/bild.xyz"), EInvalidGraphic);
  EXPECT_NE(pic.Icon(), nullptr);  // asking for another class replaces the graphic
  EXPECT_EQ(pic.Width(), 0);
}

namespace {
// A component with one picture, stored as forms store pictures.
class TPictureHolder : public TComponent {
  DECLARE_CLASS(TPictureHolder, TComponent)
 public:
  explicit TPictureHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TPicture* Picture() { return &fPicture; }

 protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    DefinePictureProperty(Filer, "Picture", &fPicture);
  }

 private:
  TPicture fPicture;
};
IMPLEMENT_CLASS(TPictureHolder)

String WrittenHolder(TPictureHolder* AHolder) {
  TMemoryStream stream;
  stream.WriteComponent(AHolder);
  return String(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void ReadHolder(const String& ABytes, TPictureHolder* AHolder) {
  TReadOnlyMemoryStream stream(ABytes.data(), Int64(ABytes.size()));
  stream.ReadComponent(AHolder);
}

// The properties a picture writes with a "Data" of the given bytes.
String ForgedPictureData(const TBytes& AData) {
  TMemoryStream stream;
  TWriter writer(&stream);
  writer.DefineBinaryProperty(
      "Data", {}, [&](TStream* s) { s->WriteBuffer(AData.data(), Int64(AData.size())); }, true);
  writer.WriteListEnd();
  return String(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

TBytes NamedData(const String& AClassName, const TBytes& AGraphicBytes) {
  TBytes data(1 + AClassName.size() + AGraphicBytes.size());
  data[0] = Byte(AClassName.size());
  std::copy(AClassName.begin(), AClassName.end(), data.begin() + 1);
  std::copy(AGraphicBytes.begin(), AGraphicBytes.end(), data.begin() + 1 + std::ptrdiff_t(AClassName.size()));
  return data;
}
}  // namespace

TEST(Picture, TheStoredFormKeepsClassAndBytesOfTheGraphic) {
  TPictureHolder source;
  const TBytes bmp = BmpBytes(pf24bit);
  source.Picture()->LoadFromBytes(bmp.data(), bmp.size());
  const String written = WrittenHolder(&source);
  TPictureHolder read;
  ReadHolder(written, &read);
  ASSERT_NE(dynamic_cast<TBitmap*>(read.Picture()->Graphic()), nullptr);
  EXPECT_EQ(read.Picture()->Graphic()->SaveToBytes(), bmp);
  EXPECT_EQ(WrittenHolder(&read), written) << "written again, the form is the same";
  // A recording comes back as one, of its size.
  TMetafile metafile;
  {
    TMetafileCanvas canvas(&metafile);
    canvas.Rectangle(1, 1, 20, 10);
  }
  source.Picture()->SetGraphic(&metafile);
  ReadHolder(WrittenHolder(&source), &read);
  ASSERT_NE(dynamic_cast<TMetafile*>(read.Picture()->Graphic()), nullptr);
  EXPECT_EQ(read.Picture()->Width(), metafile.Width());
  EXPECT_EQ(read.Picture()->Height(), metafile.Height());
}

TEST(Picture, AnEmptyPictureIsNotWrittenAndReadingWithoutOneKeepsThePicture) {
  TPictureHolder empty;
  const String nothing = WrittenHolder(&empty);
  EXPECT_EQ(nothing.find("Data"), String::npos);
  empty.Picture()->Bitmap();  // a graphic without pixels is empty too
  EXPECT_EQ(WrittenHolder(&empty), nothing);
  TPictureHolder holder;
  holder.Picture()->Bitmap()->SetSize(4, 4);
  ReadHolder(nothing, &holder);
  EXPECT_EQ(holder.Picture()->Width(), 4);
}

TEST(Picture, DamagedStoredPicturesAreRefusedWithTheReadersErrorAndChangeNothing) {
  const TBytes bmp = BmpBytes(pf24bit);
  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"no bytes", {}},
      {"no class name", {0, 'B', 'M'}},
      {"a name longer than the data", {9, 'T', 'B', 'i', 't'}},
      {"a name without graphic bytes", NamedData("TBitmap", {})},
      {"an unknown class", NamedData("TUnknownGraphic", bmp)},
      {"a class that is no graphic", NamedData("TPicture", bmp)},
      {"truncated bitmap bytes", NamedData("TBitmap", TBytes(bmp.begin(), bmp.end() - 4))},
      {"icon bytes named a bitmap", NamedData("TBitmap", {0, 0, 1, 0, 1, 0})},
      {"a damaged recording", NamedData("TMetafile", {1, 2, 3, 4, 5, 6, 7, 8, 9})},
  };
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    TPicture picture;
    picture.Bitmap()->SetSize(3, 2);
    const String stored = ForgedPictureData(data);
    TReadOnlyMemoryStream stream(stored.data(), Int64(stored.size()));
    TReader reader(&stream);
    EXPECT_THROW(reader.ReadProperties(&picture), EReadError);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
  }
  // Every cut of a whole stored form is refused by the reader, never misread.
  TPictureHolder source;
  source.Picture()->Bitmap()->SetSize(6, 5);
  const String written = WrittenHolder(&source);
  for (size_t length = 0; length < written.size(); ++length) {
    TPictureHolder read;
    EXPECT_THROW(ReadHolder(written.substr(0, length), &read), EReadError) << length;
  }
}

TEST(Bitmap, MutatedStoredFormsLoadOrAreRefusedNeverMisread) {
  // Random byte changes, truncations and extensions of valid BMP and ICO forms.
  TBitmap b(6, 5);
  b.SetPixelFormat(pf24bit);
  const TBytes bmp = b.SaveToBytes();
  TBitmap mono(9, 3);
  mono.SetPixelFormat(pf1bit);
  const TBytes bmp1 = mono.SaveToBytes();
  TBytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 22, 0, 0, 0,
                40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
  ico.resize(22 + 64, 0);
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  int loaded = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    const TBytes& base = round % 3 == 0 ? bmp : round % 3 == 1 ? bmp1 : ico;
    TBytes m = base;
    const int edits = 1 + int(next() % 4);
    for (int e = 0; e < edits; ++e) {
      switch (next() % 4) {
        case 0: m[next() % m.size()] = Byte(next()); break;
        case 1: m[next() % std::min<size_t>(m.size(), 40)] = Byte(next() >> 8); break;
        case 2: m.resize(next() % (m.size() + 1)); break;
        case 3: m.insert(m.end(), next() % 16, Byte(next())); break;
      }
      if (m.empty()) break;
    }
    try {
      if (&base == &ico) {
        TIcon icon;
        icon.LoadFromBytes(m.data(), m.size());
        EXPECT_GT(icon.Width(), 0);
      } else {
        TBitmap out;
        out.LoadFromBytes(m.data(), m.size());
        EXPECT_GT(out.Width(), 0);
        EXPECT_LE(Int64(out.Width()) * out.Height(), Int64(1) << 26);
      }
      ++loaded;
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(Canvas, CopyRectUsesTheCopyModeAndBrushCopyShowsTheBrush) {
  TBitmap src(4, 4), dst(4, 4);
  src.Canvas()->Brush()->SetColor(clRed);
  src.Canvas()->FillRect(Rect(0, 0, 2, 4));  // left half red, right half white
  dst.Canvas()->Brush()->SetColor(clBlue);
  dst.Canvas()->FillRect(Rect(0, 0, 4, 4));
  dst.Canvas()->SetCopyMode(SRCAND);
  dst.Canvas()->CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clBlack);  // red AND blue
  EXPECT_EQ(dst.Canvas()->Pixels(3, 0), clBlue);   // white AND blue

  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->BrushCopy(Rect(0, 0, 4, 4), &src, Rect(0, 0, 4, 4), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clYellow);

  TPicture pic;
  pic.Bitmap()->Assign(&src);
  TBitmap fromPicture;
  fromPicture.Assign(&pic);
  EXPECT_EQ(fromPicture.Canvas()->Pixels(0, 0), clRed);
}

TEST(Metafile, RecordsThroughACanvasAndReplaysScaled) {
  TMetafile meta;
  meta.SetWidth(10);
  meta.SetHeight(10);
  EXPECT_TRUE(meta.Empty());
  {
    TMetafileCanvas mc(&meta);
    mc.Brush()->SetColor(clRed);
    mc.FillRect(Rect(0, 0, 5, 10));
    mc.Brush()->SetColor(clBlue);
    mc.FillRect(Rect(5, 0, 10, 5));
    TBitmap small(2, 2);
    small.Canvas()->Brush()->SetColor(clLime);
    small.Canvas()->FillRect(Rect(0, 0, 2, 2));
    mc.Draw(6, 6, &small);
  }
  ASSERT_FALSE(meta.Empty());
  TBitmap target(20, 20);
  target.Canvas()->StretchDraw(Rect(0, 0, 20, 20), &meta);
  EXPECT_EQ(target.Canvas()->Pixels(3, 15), clRed);    // left half, scaled two times
  EXPECT_EQ(target.Canvas()->Pixels(15, 3), clBlue);   // top right quarter
  EXPECT_EQ(target.Canvas()->Pixels(13, 13), clLime);  // the bitmap at (6,6)-(8,8)
  EXPECT_EQ(target.Canvas()->Pixels(18, 18), clWhite);

  TMetafile copy;
  copy.Assign(&meta);
  TBitmap same(10, 10);
  same.Canvas()->Draw(0, 0, &copy);
  EXPECT_EQ(same.Canvas()->Pixels(7, 2), clBlue);
  const Byte bytes[] = {1, 0, 0, 0};
  EXPECT_THROW(copy.LoadFromBytes(bytes, sizeof bytes), EInvalidGraphic);

  // Text and lines are recorded too.
  TMetafile text;
  text.SetWidth(40);
  text.SetHeight(20);
  {
    TMetafileCanvas mc(&text);
    mc.Brush()->SetStyle(bsClear);
    mc.TextOut(2, 2, "WW");
    mc.MoveTo(0, 19);
    mc.LineTo(40, 19);
  }
  TBitmap plain(40, 20);
  plain.Canvas()->Draw(0, 0, &text);
  int ink = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 40; ++x) ink += plain.Canvas()->Pixels(x, y) == clBlack;
  EXPECT_GT(ink, 10);
  EXPECT_EQ(plain.Canvas()->Pixels(20, 19), clBlack);
}

TEST(Canvas, RotatedFontRunsUpwards) {
  TBitmap bmp(40, 80);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(-14);
  c->Font()->SetOrientation(900);
  const int w = c->TextWidth("WWW");
  c->TextOut(5, 70, "WWW");
  int above = 0, right = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x)
      if (c->Pixels(x, y) == clBlack) {
        if (y < 70 - w / 2) ++above;
        if (x > 5 + w) ++right;
      }
  EXPECT_GT(above, 5);
  EXPECT_EQ(right, 0);
}

TEST(Bitmap, AHandleSelectedElsewhereOutlivesItsBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = nullptr;
  {
    TBitmap b(3, 3);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 3, 3));
    old = SelectObject(dc, b.Handle());
  }
  EXPECT_EQ(GetPixel(dc, 1, 1), ColorToRGB(clRed));  // still there while selected
  SelectObject(dc, old);                              // now it goes
  DeleteDC(dc);
}

// Brushes and pens of system colours made before a scheme change paint in the
// new colours afterwards; plain colours keep their handle.
TEST(Canvas, SystemColourObjectsFollowSchemeChange) {
  TBitmap bmp(10, 10);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->Pen()->SetColor(clBtnShadow);
  c->FillRect(Rect(0, 0, 5, 5));
  c->MoveTo(0, 8);
  c->LineTo(10, 8);
  ASSERT_EQ(ColorToRGB(c->Pixels(2, 2)), RGB(212, 208, 200));
  ASSERT_EQ(ColorToRGB(c->Pixels(3, 8)), RGB(128, 128, 128));

  TBrush plain;
  plain.SetColor(clRed);
  HBRUSH plainHandle = plain.Handle();

  const int elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW};
  const Cardinal colors[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
  ASSERT_TRUE(SetSysColors(2, elements, colors));
  c->FillRect(Rect(0, 0, 5, 5));
  c->MoveTo(0, 8);
  c->LineTo(10, 8);
  EXPECT_EQ(ColorToRGB(c->Pixels(2, 2)), RGB(10, 20, 30));
  EXPECT_EQ(ColorToRGB(c->Pixels(3, 8)), RGB(40, 50, 60));
  EXPECT_EQ(plain.Handle(), plainHandle);

  SysColors().ResetToClassic();
  c->FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(ColorToRGB(c->Pixels(2, 2)), RGB(212, 208, 200));
}
