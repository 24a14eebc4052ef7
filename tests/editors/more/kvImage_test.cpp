// The image editor: picture values with and without the graphic header, BMP
// and JPEG round trips, the picture rectangle stretched and centred, cells
// measured from their value, the context menu's table and its commands, the
// graphic class by name through storing and loading, the scroll bars, bytes
// that cannot be read kept as they came, the clipboard keys, the picture file
// dialogs and the registration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "editors/kvDropDownEdit.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/more/kvImage.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/jpeg/Jpeg.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

using enum TkvPopupMenuItem;

std::unique_ptr<TBitmap> SolidBitmap(int AWidth, int AHeight, TColor AColor) {
  auto b = std::make_unique<TBitmap>(AWidth, AHeight);
  b->Canvas()->Brush()->SetColor(AColor);
  b->Canvas()->FillRect(TRect(0, 0, AWidth, AHeight));
  return b;
}

String BytesOf(const TGraphic& AGraphic) {
  const TBytes bytes = AGraphic.SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

String BitmapBytes(int AWidth, int AHeight, TColor AColor = clRed) {
  return BytesOf(*SolidBitmap(AWidth, AHeight, AColor));
}

// The 8-byte graphic header: count 1, type 0x0100, then the size of what follows.
String WithHeader(const String& ABody, int ASizeError = 0) {
  const Integer size = Integer(ABody.size()) + ASizeError;
  String h("\x01\x00\x00\x01", 4);
  for (int i = 0; i < 4; ++i) h += char((size >> (8 * i)) & 0xFF);
  return h + ABody;
}

// The start of a placeable metafile of the other platform, which nothing here reads.
const String kForeignMetafile("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x40\x01\xF0\0\x60\0\0\0\0\0\x31\x08\x01\0\x09\0", 26);

// The bars' scroll reaches the editor as it does from a bar the user works.
class TScrollingImage : public TkvImage {
 public:
  using TkvImage::TkvImage;
  using TkvCustomImage::Scroll;
};

class ImageTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    SetMenuService(&Menus);
    SetDialogPresenter(&Presenter);
    Clipboard()->Clear();
  }
  void TearDown() override {
    SetMenuService(nullptr);
    SetDialogPresenter(nullptr);
    ContainerWindowTest::TearDown();
  }
  TkvImage* Add(int w = 140, int h = 100) {
    auto* e = new TkvImage(Form);
    e->SetBounds(10, 10, w, h);
    e->SetParent(Form);
    return e;
  }
  // The popup's items shown (visible), each with its enabled state.
  static std::vector<std::pair<int, bool>> Shown(TkvCustomImage* e) {
    std::vector<std::pair<int, bool>> shown;
    TMenuItem* items = e->ContextMenu()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Items(i)->Visible()) shown.emplace_back(i, items->Items(i)->Enabled());
    return shown;
  }
  TScriptedMenuService Menus;
  TScriptedPresenter Presenter;
};

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST_F(ImageTest, PictureValuesWithAndWithoutTheGraphicHeader) {
  const String body = BitmapBytes(7, 5);
  struct {
    const char* Name;
    Variant Value;
    bool Loads;  // a 7 x 5 bitmap comes out
    bool Read;   // nothing the value held was lost
  } cases[] = {
      {"plain bytes", VarFromBytes(body), true, true},
      {"behind the header", VarFromBytes(WithHeader(body)), true, true},
      {"a text holding the bytes", Variant(body), true, true},
      {"header with a wrong size: the whole string is read", VarFromBytes(WithHeader(body, 1)), false, false},
      {"fewer than 8 bytes", VarFromBytes(String("BM\x10\0\0\0", 6)), false, false},
      {"the header alone", VarFromBytes(WithHeader(String())), false, true},
      {"empty", VarFromBytes(String()), false, true},
      {"Null", Variant::Null(), false, true},
      {"a number", Variant(42), false, true},
      {"damaged bitmap", VarFromBytes(body.substr(0, 40)), false, false},
  };
  for (const auto& c : cases) {
    TPicture picture;
    picture.SetGraphic(SolidBitmap(3, 3, clBlue).get());
    EXPECT_EQ(LoadPictureFromValue(&picture, TBitmap::StaticClass(), c.Value), c.Read) << c.Name;
    EXPECT_EQ(!IsPictureEmpty(&picture), c.Loads) << c.Name;
    if (c.Loads) {
      EXPECT_EQ(TSize(picture.Width(), picture.Height()), TSize(7, 5)) << c.Name;
    }
  }
  // Without a class the bytes are read as a bitmap.
  TPicture picture;
  EXPECT_TRUE(LoadPictureFromValue(&picture, nullptr, VarFromBytes(body)));
  EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
}

TEST_F(ImageTest, BitmapAndJpegRoundTripsAreByteStrings) {
  auto source = SolidBitmap(32, 24, clLime);
  TJPEGImage jpeg;
  jpeg.Assign(source.get());
  struct {
    const char* Name;
    TGraphicClass Class;
    String Bytes;
  } cases[] = {{"bitmap", TBitmap::StaticClass(), BytesOf(*source)},
               {"JPEG", TJPEGImage::StaticClass(), BytesOf(jpeg)}};
  for (const auto& c : cases) {
    auto* e = Add();
    e->Properties()->SetGraphicClass(c.Class);
    e->SetEditValue(VarFromBytes(WithHeader(c.Bytes)));
    ASSERT_EQ(TSize(e->Picture()->Width(), e->Picture()->Height()), TSize(32, 24)) << c.Name;
    EXPECT_EQ(e->Picture()->Graphic()->ClassType(), c.Class) << c.Name;
    const Variant read = e->ReadEditValue();
    EXPECT_EQ(VarType(read), varBytes) << c.Name << ": a picture value is never text";
    EXPECT_EQ(VarToStr(read), c.Bytes) << c.Name << ": the graphic's own bytes, without the header";
    EXPECT_EQ(SavePictureToText(e->Picture()), c.Bytes) << c.Name;
  }
  EXPECT_EQ(SavePictureToText(nullptr), String());
}

TEST_F(ImageTest, AnEmptyPictureReadsAsNullAndCutLeavesNull) {
  auto* e = Add();
  EXPECT_TRUE(VarIsNull(e->ReadEditValue()));
  e->SetEditValue(VarFromBytes(BitmapBytes(4, 4)));
  ASSERT_FALSE(IsPictureEmpty(e->Picture()));
  int changes = 0;
  e->Properties()->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
  e->RunMenuCommand(0);
  EXPECT_TRUE(IsPictureEmpty(e->Picture()));
  EXPECT_TRUE(VarIsNull(e->ReadEditValue()));
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  EXPECT_TRUE(e->Modified());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP)) << "the cut picture is on the clipboard";
  EXPECT_EQ(e->Properties()->GetDisplayText(Variant::Null(), true), String());
  e->Properties()->SetCaption("(Bild)");
  EXPECT_EQ(e->Properties()->GetDisplayText(VarFromBytes(String("x")), true), "(Bild)");
}

// A blob the graphic class cannot read (a metafile of another platform, a
// damaged picture) stays what the record holds: the editor shows nothing,
// and hands the bytes back until the user puts another picture in.
TEST_F(ImageTest, BytesThatCannotBeReadAreKeptUntilThePictureChanges) {
  for (const String& blob : {kForeignMetafile, BitmapBytes(5, 5).substr(0, 30)}) {
    auto* e = new TkvImage(Form, true);
    Variant posted;
    e->SetOnPostEditValue(TNotifyEvent::Function([&](TObject*) { posted = e->ReadEditValue(); }, this));
    e->Properties()->SetGraphicClass(TMetafile::StaticClass());
    e->SetEditValue(VarFromBytes(blob));
    EXPECT_TRUE(IsPictureEmpty(e->Picture()));
    EXPECT_EQ(VarToStr(e->ReadEditValue()), blob);
    EXPECT_EQ(VarType(e->ReadEditValue()), varBytes);
    e->Properties()->SetStretch(true);
    e->SetModified(true);
    EXPECT_TRUE(e->ValidateEdit(true));
    e->PostEditValue();
    EXPECT_EQ(VarToStr(posted), blob) << "posting writes the bytes back, never Null";
    // A picture the user puts in replaces them.
    e->SetPicture(nullptr);
    TPicture other;
    other.SetGraphic(SolidBitmap(2, 2, clRed).get());
    e->SetPicture(&other);
    EXPECT_EQ(VarToStr(e->ReadEditValue()), BitmapBytes(2, 2));
    e->SetEditValue(VarFromBytes(blob));
    e->RunMenuCommand(3);
    EXPECT_TRUE(VarIsNull(e->ReadEditValue())) << "deleting the picture deletes the bytes";
    delete e;
  }
}

// ---------------------------------------------------------------------------
// Painting and measuring
// ---------------------------------------------------------------------------

TEST_F(ImageTest, FitRectKeepingAspect) {
  struct {
    TRect R;
    int W, H;
    TRect Expected;
  } cases[] = {
      {TRect(0, 0, 200, 200), 100, 50, TRect(0, 0, 200, 100)},
      {TRect(0, 0, 200, 200), 50, 100, TRect(0, 0, 100, 200)},
      {TRect(10, 20, 110, 70), 30, 30, TRect(10, 20, 60, 70)},
      {TRect(0, 0, 7, 3), 2, 1, TRect(0, 0, 6, 3)},
      {TRect(0, 0, 200, 200), 0, 50, TRect(0, 0, 0, 0)},
      {TRect(5, 5, 200, 200), 100, 0, TRect(5, 5, 5, 5)},
      {TRect(0, 0, 0, 200), 100, 50, TRect(0, 0, 0, 0)},
      {TRect(0, 0, 60000, 60000), 50000, 40000, TRect(0, 0, 60000, 48000)},
  };
  for (const auto& c : cases) EXPECT_EQ(FitRectKeepingAspect(c.R, c.W, c.H), c.Expected);
}

TEST_F(ImageTest, StretchedAndCentredPicturesInACell) {
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  style.SetColor(clWhite);
  const Variant value = VarFromBytes(BitmapBytes(100, 50, clRed));
  struct {
    const char* Name;
    bool Stretch, Center;
    TRect Picture;
  } cases[] = {{"stretched", true, false, TRect(0, 0, 200, 100)},
               {"stretched and centred", true, true, TRect(0, 50, 200, 150)},
               {"centred", false, true, TRect(50, 75, 150, 125)},
               {"natural size", false, false, TRect(0, 0, 100, 50)}};
  for (const auto& c : cases) {
    TkvImageProperties p(nullptr);
    p.SetStretch(c.Stretch);
    p.SetCenter(c.Center);
    std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
    std::unique_ptr<TkvCustomEditViewInfo> info(p.CreateViewInfo());
    auto bitmap = Surface(200, 200);
    TkvCanvas canvas(bitmap->Canvas());
    data->EditValueToDrawValue(&canvas, value, info.get());
    data->Calculate(&canvas, TRect(0, 0, 200, 200), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), true);
    auto* vi = static_cast<TkvImageViewInfo*>(info.get());
    ASSERT_EQ(vi->ClientRect, TRect(0, 0, 200, 200)) << c.Name;
    EXPECT_EQ(vi->PictureRect(vi->ClientRect), c.Picture) << c.Name;
    bitmap->Canvas()->Brush()->SetColor(clBlue);
    bitmap->Canvas()->FillRect(TRect(0, 0, 200, 200));
    info->Draw(&canvas);
    const TRect& r = c.Picture;
    EXPECT_EQ(Px(*bitmap, r.Left, r.Top), COLORREF(RGB(255, 0, 0))) << c.Name;
    EXPECT_EQ(Px(*bitmap, r.Right - 1, r.Bottom - 1), COLORREF(RGB(255, 0, 0))) << c.Name;
    EXPECT_EQ(Px(*bitmap, 199, 199), COLORREF(RGB(255, 255, 255))) << c.Name << ": the rest takes the background";
    if (r.Top > 0) {
      EXPECT_EQ(Px(*bitmap, 100, r.Top - 1), COLORREF(RGB(255, 255, 255))) << c.Name;
    }
  }
}

TEST_F(ImageTest, ACellWithoutAPictureShowsTheCaption) {
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  style.SetColor(clWhite);
  style.SetTextColor(clBlack);
  TkvImageProperties p(nullptr);
  p.SetCaption("(Bild)");
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
  std::unique_ptr<TkvCustomEditViewInfo> info(p.CreateViewInfo());
  auto bitmap = Surface(120, 40);
  TkvCanvas canvas(bitmap->Canvas());
  // A picture of an earlier cell goes when the value has none.
  data->EditValueToDrawValue(&canvas, VarFromBytes(BitmapBytes(10, 10)), info.get());
  data->EditValueToDrawValue(&canvas, Variant::Null(), info.get());
  data->Calculate(&canvas, TRect(0, 0, 120, 40), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), true);
  EXPECT_TRUE(info->HasTextContent());
  info->Draw(&canvas);
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) dark += Px(*bitmap, x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 10) << "the caption is drawn";
  EXPECT_EQ(Px(*bitmap, 2, 2), COLORREF(RGB(255, 255, 255)));
}

TEST_F(ImageTest, CellsAreMeasuredFromTheirValue) {
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  auto bitmap = Surface(10, 10);
  TkvCanvas canvas(bitmap->Canvas());
  const Variant picture = VarFromBytes(BitmapBytes(120, 80));
  struct {
    const char* Name;
    bool Stretch;
    Variant Value;
    TkvEditSizeRequest Request;
    TSize Expected;
  } cases[] = {
      {"natural size", false, picture, {0, 60, 0}, TSize(120, 80)},
      {"stretched to a width", true, picture, {0, 60, 0}, TSize(60, 40)},
      {"stretched to a height", true, picture, {0, -1, 20}, TSize(30, 20)},
      {"halves round to even", true, VarFromBytes(BitmapBytes(8, 5)), {0, 4, 0}, TSize(4, 2)},
      {"no picture", false, Variant::Null(), {0, 60, 0}, TSize(0, 15)},
      {"bytes nothing reads", false, VarFromBytes(kForeignMetafile), {0, 60, 0}, TSize(0, 15)},
  };
  for (const auto& c : cases) {
    TkvImageProperties p(nullptr);
    p.SetStretch(c.Stretch);
    std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
    EXPECT_EQ(data->GetEditContentSizeCorrection(&canvas, c.Value, c.Request), c.Expected) << c.Name;
  }
  TkvImageProperties p(nullptr);
  p.SetCaption("Kein Bild");
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
  EXPECT_EQ(data->GetEditContentSizeCorrection(&canvas, Variant::Null(), {}).cx, canvas.TextWidth("Kein Bild"));
  // A stand-alone editor measures its own picture.
  auto* e = Add();
  e->SetPicture(nullptr);
  TPicture own;
  own.SetGraphic(SolidBitmap(33, 44, clRed).get());
  e->SetPicture(&own);
  std::unique_ptr<TkvCustomEditViewData> standAlone(e->Properties()->CreateViewData(&style, false));
  standAlone->Edit = e;
  EXPECT_EQ(standAlone->GetEditContentSizeCorrection(&canvas, Variant::Null(), {}), TSize(33, 44));
}

// ---------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------

TEST_F(ImageTest, TheMenuFollowsTheLayoutThePermissionThePictureAndTheClass) {
  const auto onClipboard = SolidBitmap(3, 3, clRed);
  struct {
    const char* Name;
    bool ReadOnly, Picture, ClipboardBitmap;
    TGraphicClass Class;
    std::vector<std::pair<int, bool>> Shown;  // index, enabled
  } cases[] = {
      {"empty", false, false, true, TBitmap::StaticClass(),
       {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}}},
      {"a picture", false, true, false, TBitmap::StaticClass(),
       {{0, true}, {1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}}},
      {"read-only: save and copy only", true, true, true, TBitmap::StaticClass(),
       {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}, {5, false}, {6, true}}},
      {"icons are neither cut, copied nor pasted", false, true, true, TIcon::StaticClass(),
       {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}}},
  };
  for (const auto& c : cases) {
    if (c.ClipboardBitmap)
      Clipboard()->SetBitmap(*onClipboard);
    else
      Clipboard()->Clear();
    auto* e = Add();
    e->Properties()->SetReadOnly(c.ReadOnly);
    if (c.Picture) e->SetEditValue(VarFromBytes(BitmapBytes(4, 4)));
    e->Properties()->SetGraphicClass(c.Class);
    Menus.Close();
    e->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
    ASSERT_NE(e->ContextMenu(), nullptr) << c.Name;
    EXPECT_EQ(Shown(e), c.Shown) << c.Name;
    delete e;
  }
  const auto& popup = Menus.Popups().back();
  EXPECT_EQ(popup.Captions, (std::vector<String>{"Cu&t", "&Copy", "&Paste", "&Delete", "-", "&Load...",
                                                 "Save &As..."}));
}

TEST_F(ImageTest, TheMenuOpensAtTheMouseOrAtTenTenAndItsItems) {
  auto* e = Add();
  ShowForm();
  Menus.Close();
  e->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  ASSERT_EQ(Menus.Popups().size(), 1u);
  EXPECT_EQ(Menus.Popups()[0].Pos, e->ClientToScreen(TPoint(10, 10))) << "from the keyboard";
  const TPoint inside = e->ClientToScreen(TPoint(30, 40));
  Menus.Close();
  e->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y));
  ASSERT_EQ(Menus.Popups().size(), 2u);
  EXPECT_EQ(Menus.Popups()[1].Pos, inside);
  // The items: tags, glyphs and one handler.
  TMenuItem* items = e->ContextMenu()->Items();
  ASSERT_EQ(items->Count(), 9);
  const int tags[] = {0, 1, 2, 3, -1, 4, 5, -1, 6};
  const int images[] = {0, 1, 2, 3, -1, 4, 5, -1, -1};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(items->Items(i)->Tag(), tags[i]) << i;
    EXPECT_EQ(items->Items(i)->ImageIndex(), images[i]) << i;
  }
  EXPECT_EQ(e->ContextMenu()->Images(), ImageMenuGlyphs());
  ASSERT_NE(ImageMenuGlyphs(), nullptr);
  EXPECT_EQ(ImageMenuGlyphs()->Count(), 6);
  EXPECT_EQ(ImageMenuGlyphs()->Width(), 16);
  // The custom command, with its glyph.
  int clicks = 0;
  e->Properties()->SetOnCustomClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, this));
  TkvPopupMenuLayout layout;
  layout.SetMenuItems(TkvPopupMenuItems{pmiCustom});
  layout.SetCustomMenuItemCaption("Drehen");
  layout.SetCustomMenuItemGlyph(SolidBitmap(16, 16, clBlue).get());
  e->Properties()->SetPopupMenuLayout(&layout);
  Menus.Choose("Drehen");
  e->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  EXPECT_EQ(Menus.Popups().back().Captions, (std::vector<String>{"-", "Drehen"}));
  EXPECT_TRUE(items->Items(8)->HasBitmap());
  EXPECT_TRUE(items->Items(8)->Bitmap()->Transparent());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ImageTest, WithoutMenuItemsOrWithAMenuOfItsOwnTheImageMenuStaysShut) {
  auto* e = Add();
  TkvPopupMenuLayout none;
  none.SetMenuItems(TkvPopupMenuItems{});
  e->Properties()->SetPopupMenuLayout(&none);
  Menus.Close();
  e->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  EXPECT_EQ(e->ContextMenu(), nullptr);
  EXPECT_TRUE(Menus.Popups().empty());
  const TkvPopupMenuLayout standard;
  e->Properties()->SetPopupMenuLayout(&standard);
  auto* own = NewPopupMenu(Form, "Eigenes", {NewItem("Eins", scNone, false, true, TNotifyEvent())});
  e->SetPopupMenu(own);
  Menus.Close();
  e->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  ASSERT_EQ(Menus.Popups().size(), 1u);
  EXPECT_EQ(Menus.Popups()[0].Menu, own);
  EXPECT_EQ(e->ContextMenu(), nullptr);
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

TEST_F(ImageTest, ClipboardKeysAndTheClassAPasteTakes) {
  auto* e = Add();
  ShowForm();
  e->SetFocus();
  Clipboard()->SetBitmap(*SolidBitmap(6, 4, clRed));
  KeyWith(VK_SHIFT, VK_INSERT);
  ASSERT_EQ(TSize(e->Picture()->Width(), e->Picture()->Height()), TSize(6, 4));
  EXPECT_NE(dynamic_cast<TBitmap*>(e->Picture()->Graphic()), nullptr);
  EXPECT_TRUE(e->Modified());
  Clipboard()->Clear();
  KeyWith(VK_CONTROL, VK_INSERT);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  KeyWith(VK_SHIFT, VK_DELETE);
  EXPECT_TRUE(IsPictureEmpty(e->Picture()));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP)) << "cut";
  // A JPEG editor compresses what it pastes.
  e->Properties()->SetGraphicClass(TJPEGImage::StaticClass());
  WideChar ctrlV = 22;
  e->KeyPress(ctrlV);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(e->Picture()->Graphic()), nullptr);
  EXPECT_EQ(VarToStr(e->ReadEditValue()).substr(0, 2), String("\xFF\xD8"));
  // A metafile editor takes a recording, and nothing else.
  e->Properties()->SetGraphicClass(TMetafile::StaticClass());
  EXPECT_FALSE(e->CanPasteFromClipboard());
  TMetafile recording;
  recording.SetWidth(20);
  recording.SetHeight(10);
  {
    TMetafileCanvas canvas(&recording);
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(TRect(0, 0, 20, 10));
  }
  Clipboard()->Assign(&recording);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_METAFILEPICT));
  EXPECT_TRUE(e->CanPasteFromClipboard());
  TPicture pasted;
  pasted.Assign(Clipboard());
  EXPECT_NE(dynamic_cast<TMetafile*>(pasted.Graphic()), nullptr) << "the recording read back through its own reader";
  // No class: any picture pastes.
  e->Properties()->SetGraphicClass(nullptr);
  EXPECT_TRUE(e->CanPasteFromClipboard());
  e->Properties()->SetGraphicClass(TIcon::StaticClass());
  EXPECT_FALSE(e->CanPasteFromClipboard());
}

// ---------------------------------------------------------------------------
// Graphic class by name
// ---------------------------------------------------------------------------

TEST_F(ImageTest, TheGraphicClassByNameThroughStoringAndLoading) {
  EXPECT_EQ(GraphicClassList(), (std::vector<TGraphicClass>{TBitmap::StaticClass(), TIcon::StaticClass(),
                                                           TMetafile::StaticClass(), TJPEGImage::StaticClass()}));
  EXPECT_EQ(FindGraphicClass("tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(FindGraphicClass("TGif"), nullptr);
  TkvImageProperties p(nullptr);
  EXPECT_EQ(p.GraphicClass(), TBitmap::StaticClass());
  p.SetGraphicClassName("TIcon");
  EXPECT_EQ(p.GraphicClass(), TIcon::StaticClass());
  p.SetGraphicClassName("TUnbekannt");
  EXPECT_EQ(p.GraphicClass(), TIcon::StaticClass()) << "an unknown name changes nothing";
  p.SetGraphicClassName("");
  EXPECT_EQ(p.GraphicClass(), nullptr);
  EXPECT_EQ(p.GraphicClassName(), String());

  auto stored = [&](TGraphicClass AClass) {
    auto* e = Add();
    e->Properties()->SetGraphicClass(AClass);
    TMemoryStream stream;
    stream.WriteComponent(e);
    const String bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    auto* read = Add();
    stream.SetPosition(0);
    stream.ReadComponent(read);
    return std::pair{bytes, read->Properties()->GraphicClass()};
  };
  auto [none, noneRead] = stored(nullptr);
  EXPECT_NE(none.find("IsGraphicClassNameEmpty"), String::npos);
  EXPECT_EQ(noneRead, nullptr) << "no class outlives the default a new editor starts with";
  auto [jpeg, jpegRead] = stored(TJPEGImage::StaticClass());
  EXPECT_NE(jpeg.find("GraphicClassName"), String::npos);
  EXPECT_EQ(jpeg.find("IsGraphicClassNameEmpty"), String::npos);
  EXPECT_EQ(jpegRead, TJPEGImage::StaticClass());
  auto [standard, standardRead] = stored(TBitmap::StaticClass());
  EXPECT_EQ(standard.find("GraphicClass"), String::npos) << "the default class is not stored";
  EXPECT_EQ(standardRead, TBitmap::StaticClass());
}

// ---------------------------------------------------------------------------
// The picture in a form
// ---------------------------------------------------------------------------

namespace {
// A form that writes and reads the components it owns.
class TImageForm : public TComponent {
  DECLARE_CLASS(TImageForm, TComponent)
 public:
  explicit TImageForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TImageForm)

String WrittenForm(TImageForm* AForm) {
  TMemoryStream stream;
  TWriter writer(&stream);
  writer.WriteRootComponent(AForm);
  return String(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void ReadForm(const String& ABytes, TImageForm* AForm) {
  TReadOnlyMemoryStream stream(ABytes.data(), Int64(ABytes.size()));
  TReader reader(&stream);
  reader.ReadRootComponent(AForm);
}

class ImageFormTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    RegisterClass(TkvImage::StaticClass());
  }
  void TearDown() override {
    UnRegisterClass(TkvImage::StaticClass());
    ImageTest::TearDown();
  }
  static TkvImage* ImageOf(TImageForm* AForm, const String& AName) {
    return dynamic_cast<TkvImage*>(AForm->FindComponent(AName));
  }
};
}  // namespace

TEST_F(ImageFormTest, BitmapAndJpegPicturesAreWrittenAndReadBackByteForByte) {
  auto source = SolidBitmap(32, 24, clLime);
  TJPEGImage jpeg;
  jpeg.Assign(source.get());
  TImageForm form;
  auto* bitmapImage = new TkvImage(&form);
  bitmapImage->SetName("imBitmap");
  bitmapImage->Picture()->SetGraphic(source.get());
  auto* jpegImage = new TkvImage(&form);
  jpegImage->SetName("imJpeg");
  jpegImage->Properties()->SetGraphicClass(TJPEGImage::StaticClass());
  jpegImage->Picture()->SetGraphic(&jpeg);
  auto* emptyImage = new TkvImage(&form);
  emptyImage->SetName("imEmpty");
  const String written = WrittenForm(&form);

  TImageForm read;
  ReadForm(written, &read);
  TkvImage* bitmapRead = ImageOf(&read, "imBitmap");
  TkvImage* jpegRead = ImageOf(&read, "imJpeg");
  TkvImage* emptyRead = ImageOf(&read, "imEmpty");
  ASSERT_TRUE(bitmapRead && jpegRead && emptyRead);
  ASSERT_NE(dynamic_cast<TBitmap*>(bitmapRead->Picture()->Graphic()), nullptr);
  EXPECT_EQ(BytesOf(*bitmapRead->Picture()->Graphic()), BytesOf(*source));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(jpegRead->Picture()->Graphic()), nullptr);
  EXPECT_EQ(BytesOf(*jpegRead->Picture()->Graphic()), BytesOf(jpeg));
  EXPECT_EQ(VarToStr(jpegRead->ReadEditValue()), BytesOf(jpeg)) << "the value is the picture read";
  EXPECT_TRUE(IsPictureEmpty(emptyRead->Picture()));
  EXPECT_EQ(WrittenForm(&read), written) << "written again, the form is the same";

  // The empty picture wrote nothing: its editor's part holds no picture.
  TImageForm alone;
  (new TkvImage(&alone))->SetName("imEmpty");
  EXPECT_EQ(WrittenForm(&alone).find("Picture"), String::npos);
}

TEST_F(ImageFormTest, ADamagedStoredPictureIsRefusedByTheReader) {
  TImageForm form;
  auto* image = new TkvImage(&form);
  image->SetName("imBitmap");
  image->Picture()->SetGraphic(SolidBitmap(16, 16, clBlue).get());
  const String written = WrittenForm(&form);
  // The bitmap's header says its pixels start far beyond its bytes.
  const size_t bmp = written.find("TBitmapBM");
  ASSERT_NE(bmp, String::npos);
  String damaged = written;
  damaged[bmp + 7 + 10] = '\xFF';
  damaged[bmp + 7 + 11] = '\xFF';
  TImageForm read;
  try {
    ReadForm(damaged, &read);
    ADD_FAILURE() << "a damaged picture was read";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Bitmap image is not valid") << "the graphic's reason goes with the reader's error";
  }
  // Every cut of the form is refused too, never misread.
  for (size_t length = 0; length < written.size(); length += 7) {
    TImageForm cut;
    EXPECT_THROW(ReadForm(written.substr(0, length), &cut), EReadError) << length;
  }
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

TEST_F(ImageTest, ScrollBarsAreMadeAtConstructionAndSpanThePicture) {
  auto* e = new TScrollingImage(Form);
  e->SetBounds(10, 10, 150, 120);
  e->SetParent(Form);
  ASSERT_NE(e->HScrollBar(), nullptr) << "the editor asks for its bars when it is made";
  ASSERT_NE(e->VScrollBar(), nullptr);
  ShowForm();
  e->Properties()->SetCenter(false);
  e->SetEditValue(VarFromBytes(BitmapBytes(300, 300)));
  Pump();
  ASSERT_TRUE(e->IsHScrollBarVisible());
  ASSERT_TRUE(e->IsVScrollBarVisible());
  TRect client;
  e->GetClientBounds(client);
  for (TkvControlScrollBar* bar : {e->HScrollBar(), e->VScrollBar()}) {
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 299);
    EXPECT_EQ(bar->SmallChange(), 8);
  }
  EXPECT_EQ(e->HScrollBar()->PageSize(), client.Width());
  EXPECT_EQ(e->VScrollBar()->PageSize(), client.Height());
  // A line down moves the picture by 8; the position stops where the picture ends.
  TkvScrollBar* v = e->VScrollBar();
  const Integer pos = v->Position();
  Integer down = pos;
  e->Scroll(sbVertical, scLineDown, down);
  EXPECT_EQ(v->Position(), pos + 8);
  EXPECT_EQ(e->ImageViewInfo()->ScrollOffset.Y, pos + 8);
  Integer far = 10000;
  e->Scroll(sbVertical, scTrack, far);
  EXPECT_EQ(v->Position(), 300 - v->PageSize());
  EXPECT_EQ(e->ImageViewInfo()->ScrollOffset.Y, 300 - v->PageSize());
  // A new picture starts at the top left.
  e->SetEditValue(VarFromBytes(BitmapBytes(300, 301, clBlue)));
  Pump();
  EXPECT_EQ(e->ImageViewInfo()->ScrollOffset, TPoint(0, 0));
  for (auto set : {&TkvCustomImageProperties::SetCenter, &TkvCustomImageProperties::SetStretch}) {
    e->Properties()->SetCenter(false);
    e->Properties()->SetStretch(false);
    (e->Properties()->*set)(true);
    Pump();
    EXPECT_FALSE(e->IsHScrollBarVisible());
    EXPECT_FALSE(e->IsVScrollBarVisible());
  }
}

// ---------------------------------------------------------------------------
// Picture files
// ---------------------------------------------------------------------------

TEST_F(ImageTest, PictureFilesAreLoadedAndSavedThroughTheDialogs) {
  const auto folder = std::filesystem::temp_directory_path() / ("kvImage_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* AName, const String& ABytes) {
    std::ofstream(folder / AName, std::ios::binary) << ABytes;
    return (folder / AName).string();
  };
  const String good = write("gut.bmp", BitmapBytes(9, 7));
  const String broken = write("kaputt.bmp", BitmapBytes(9, 7).substr(0, 50));
  const String unknown = write("bild.xyz", BitmapBytes(9, 7));
  auto* e = Add();
  std::vector<Integer> reasons;
  bool focusedMeanwhile = true;
  e->Properties()->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
      [&](TObject*, Integer AReason) {
        reasons.push_back(AReason);
        focusedMeanwhile = focusedMeanwhile && e->DialogOpen() && e->Focused();
      },
      this));
  Presenter.AnswerFile(good);
  e->RunMenuCommand(4);
  EXPECT_EQ(TSize(e->Picture()->Width(), e->Picture()->Height()), TSize(9, 7));
  EXPECT_TRUE(e->Modified());
  EXPECT_FALSE(e->DialogOpen());
  ASSERT_FALSE(Presenter.Requests().empty());
  EXPECT_EQ(Presenter.Requests().back().Kind, "OpenPictureDialog");
  Presenter.AnswerFile("");
  e->RunMenuCommand(4);
  EXPECT_EQ(reasons, (std::vector<Integer>{pcrEnter, pcrCancel}));
  for (const String& file : {broken, unknown}) {
    Presenter.AnswerFile(file);
    EXPECT_THROW(e->RunMenuCommand(4), EInvalidGraphic) << file;
    EXPECT_FALSE(e->DialogOpen()) << file;
    EXPECT_FALSE(e->UserAction()) << file;
    EXPECT_EQ(e->Picture()->Width(), 9) << file << ": the picture stays";
  }
  EXPECT_TRUE(focusedMeanwhile) << "the editor counts as focused while its dialog is open";
  EXPECT_FALSE(e->Focused());
  // Saving needs no editing permission; the filter is the graphic's own.
  Presenter.AnswerFile((folder / "kopie.bmp").string());
  e->Properties()->SetReadOnly(true);
  e->RunMenuCommand(5);
  EXPECT_EQ(Presenter.Requests().back().Kind, "SavePictureDialog");
  EXPECT_EQ(Presenter.Requests().back().Text, GraphicFilter(TBitmap::StaticClass()));
  TPicture copy;
  copy.LoadFromFile((folder / "kopie.bmp").string());
  EXPECT_EQ(copy.Width(), 9);
  std::filesystem::remove_all(folder);
}

TEST_F(ImageTest, TheEditorIsRegisteredWithoutAFilterHelper) {
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvImageProperties::StaticClass()), 0);
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvImageProperties::StaticClass()), nullptr);
  EXPECT_EQ(TkvImageProperties(nullptr).GetContainerClass(), TkvImage::StaticClass());
}

}  // namespace
