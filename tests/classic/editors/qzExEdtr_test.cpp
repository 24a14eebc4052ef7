// The extended editors' shared resources, date text routines and picture
// values.
#include "classic/editors/qzExEdtr.h"

#include <gtest/gtest.h>

#include <thread>

#include "classic/editors/qzEdStr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ExEdtrEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    qzGrDateInitialization();
    qzExEdtrInitialization();
  }
  void TearDown() override {
    qzExEdtrFinalization();
    qzGrDateFinalization();
  }
};
const testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new ExEdtrEnvironment);

TDateTime D(Word y, Word m, Word d) { return EncodeDate(y, m, d); }

// Today fixed on the clock, the date settings chosen per test.
class DateTextTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    SetClock(&clock_);
  }
  void TearDown() override {
    SetClock(nullptr);
    SetFormatSettings(saved_);
  }
  void SetToday(TDateTime day, TDateTime time = 0) { clock_.SetNow(day + time); }

  TManualClock clock_;
  TFormatSettings saved_;
};

}  // namespace

TEST(QzExEdtrResources, ImageListsCursorAndConstants) {
  ASSERT_NE(qzToolImages(), nullptr);
  EXPECT_EQ(qzToolImages()->Count(), 6);
  EXPECT_EQ(qzToolImages()->Width(), 16);
  ASSERT_NE(qzBlobImages(), nullptr);
  EXPECT_EQ(qzBlobImages()->Count(), 8);
  EXPECT_EQ(qzCheckBoxWidth(), 13);
  EXPECT_EQ(qzCheckBoxHeight(), 13);
  EXPECT_NE(Screen->Cursors(crqzHandPoint), Screen->Cursors(0));
  EXPECT_NEAR(qzOneHour * 24, 1.0, 1e-12);
  EXPECT_NEAR(qzOneMinute * 24 * 60, 1.0, 1e-9);
  EXPECT_NEAR(qzOneSecond * 86400, 1.0, 1e-6);
  EXPECT_NEAR(qzMaxTime, EncodeTime(23, 59, 59, 0), 1e-12);
  EXPECT_STREQ(qzTimeEditMasks[tfHourMin], "00:00;1;0");
  EXPECT_EQ(qzInvalidDateText(), "Invalid Date");
  EXPECT_EQ(qzDateWords[18], "EOM");
  EXPECT_EQ(qzToolCaptions[5], "&Save To...");
  EXPECT_EQ(qzToolHints[4], "Load from file...");
  EXPECT_EQ(qzToolCaptions[6], "");
  EXPECT_EQ(qzPopupButtonCaptions[2], "&Close");
  // Every named bitmap is shipped: a missing one would have thrown above, and
  // the transparent background leaves the corner pixel of an image clear.
  TBitmap mask;
  qzBlobImages()->GetMask(1, &mask);
  EXPECT_EQ(mask.Canvas()->Pixels(0, 0), clWhite);
}

// Every image holds its named bitmap at its index, with the bitmap's
// transparent colour masked out and every other pixel kept.
TEST(QzExEdtrResources, ImageIndexesFollowTheNamesAndTheMaskColours) {
  struct List { TImageList* images; std::vector<const char*> names; TColor key; };
  const List lists[] = {
      {qzToolImages(), {"QZTOOL_CUT", "QZTOOL_COPY", "QZTOOL_PASTE", "QZTOOL_DELETE", "QZTOOL_LOAD", "QZTOOL_SAVE"},
       clDefault},
      {qzBlobImages(),
       {"QZINPLACE_BLOB_NULL", "QZINPLACE_BLOB", "QZINPLACE_MEMO_NULL", "QZINPLACE_MEMO", "QZINPLACE_PICT_NULL",
        "QZINPLACE_PICT", "QZINPLACE_OLE_NULL", "QZINPLACE_OLE"},
       clOlive}};
  for (const List& list : lists) {
    ASSERT_EQ(list.images->Count(), Integer(list.names.size()));
    for (size_t i = 0; i < list.names.size(); ++i) {
      TBitmap source, image, mask;
      source.LoadFromResourceName(list.names[i]);
      const TColor key = list.key == clDefault ? source.TransparentColor() : list.key;
      list.images->GetBitmap(Integer(i), &image);
      list.images->GetMask(Integer(i), &mask);
      int masked = 0, kept = 0, wrong = 0;
      for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
          const TColor pixel = source.Canvas()->Pixels(x, y);
          if (pixel == key) {
            ++masked;
            wrong += mask.Canvas()->Pixels(x, y) != clWhite;
          } else {
            ++kept;
            wrong += mask.Canvas()->Pixels(x, y) != clBlack || image.Canvas()->Pixels(x, y) != pixel;
          }
        }
      EXPECT_GT(masked, 0) << list.names[i];
      EXPECT_GT(kept, 0) << list.names[i];
      EXPECT_EQ(wrong, 0) << list.names[i];
    }
  }
}

TEST(QzExEdtrResources, InitialisationIsCounted) {
  TImageList* images = qzToolImages();
  qzExEdtrInitialization();
  EXPECT_EQ(qzToolImages(), images);
  qzExEdtrFinalization();
  EXPECT_EQ(qzToolImages(), images);
}

namespace {

// A German string table for the editors' texts that it knows.
class GermanEditorTexts : public TStringLocalizer {
 public:
  String LocalizeStr(int Ident, const String& Text) override {
    switch (Ident) {
      case sqzEdDateToday2: return "HEUTE";
      case sqzEdToolCut: return "&Ausschneiden";
      case sqzEdToolHintSave: return "In Datei speichern...";
      case sqzEdBlobCancel: return "&Abbrechen";
      default: return Text;
    }
  }
};

// The resources as a fresh start-up of the unit creates them.
void ReloadEditorResources() {
  qzExEdtrFinalization();
  qzExEdtrInitialization();
}

}  // namespace

namespace {

// A translation that fails on one text, as a damaged table would.
class FailingEditorTexts : public TStringLocalizer {
 public:
  String LocalizeStr(int Ident, const String& Text) override {
    if (Ident == sqzEdBlobClose) throw EConvertError("damaged translation");
    return Text;
  }
};

}  // namespace

TEST(QzExEdtrResources, AFailedStartUpReleasesWhatItMadeAndTheNextOneSucceeds) {
  qzExEdtrFinalization();
  FailingEditorTexts failing;
  TStringLocalizer* previous = SetStringLocalizer(&failing);
  EXPECT_THROW(qzExEdtrInitialization(), EConvertError);
  SetStringLocalizer(previous);
  EXPECT_EQ(qzToolImages(), nullptr);
  EXPECT_EQ(DefaultCheckEditStyleController(), nullptr);
  EXPECT_EQ(qzToolCaptions[0], "");
  qzExEdtrInitialization();
  EXPECT_NE(qzToolImages(), nullptr);
  EXPECT_NE(DefaultCheckEditStyleController(), nullptr);
  EXPECT_EQ(qzPopupButtonCaptions[2], "&Close");
  EXPECT_EQ(qzDateWords[19], "NOW");
  EXPECT_NE(Screen->Cursors(crqzHandPoint), Screen->Cursors(0));
}

TEST_F(DateTextTest, ATranslatedStringTableReachesTheLoadedTexts) {
  const TDateTime tue = D(2010, 3, 9);
  SetToday(tue);
  GermanEditorTexts german;
  TStringLocalizer* previous = SetStringLocalizer(&german);
  ReloadEditorResources();
  SetStringLocalizer(previous);  // the texts stay as loaded until the next start-up
  TDateTime date = 0;
  EXPECT_TRUE(SmartDateToDate("heute +1", date));
  EXPECT_EQ(date, tue + 1);
  EXPECT_FALSE(SmartDateToDate("today", date));
  EXPECT_EQ(qzDateWords[0], "HEUTE");
  EXPECT_EQ(qzDateWords[1], "YESTERDAY");
  EXPECT_EQ(qzToolCaptions[0], "&Ausschneiden");
  EXPECT_EQ(qzToolHints[5], "In Datei speichern...");
  EXPECT_EQ(qzPopupButtonCaptions[1], "&Abbrechen");
  EXPECT_EQ(qzPopupButtonCaptions[0], "&OK");

  ReloadEditorResources();
  EXPECT_TRUE(SmartDateToDate("today", date));
  EXPECT_EQ(date, tue);
  EXPECT_EQ(qzDateWords[0], "TODAY");
  EXPECT_EQ(qzToolCaptions[0], "Cu&t");
  EXPECT_EQ(qzToolHints[5], "Save to file...");
  EXPECT_EQ(qzPopupButtonCaptions[1], "&Cancel");
}

TEST(QzExEdtrResources, TheHandCursorComesFromTheResourceAndFinalizationReleasesEverything) {
  HCURSOR hand = Screen->Cursors(crqzHandPoint);
  EXPECT_NE(hand, Screen->Cursors(crDefault));
  EXPECT_NE(hand, LoadCursor(IDC_HAND));
  TIconInfo info;
  ASSERT_TRUE(GetIconInfo(hand, info));  // a drawn picture, not a shape of the system
  EXPECT_EQ(info.xHotspot, 7u);
  EXPECT_EQ(info.yHotspot, 0u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  qzExEdtrFinalization();
  EXPECT_EQ(Screen->Cursors(crqzHandPoint), Screen->Cursors(crDefault));
  EXPECT_FALSE(GetIconInfo(hand, info));  // destroyed
  EXPECT_FALSE(DestroyCursor(hand));
  EXPECT_EQ(qzToolImages(), nullptr);
  EXPECT_EQ(qzBlobImages(), nullptr);
  EXPECT_EQ(DefaultCheckEditStyleController(), nullptr);
  EXPECT_EQ(TqzSharedCanvasLock(nullptr).Canvas(), nullptr);
  EXPECT_EQ(qzInvalidDateText(), "");
  EXPECT_EQ(qzToolCaptions[0], "");
  EXPECT_EQ(qzPopupButtonCaptions[0], "");
  EXPECT_EQ(qzDateWords[0], "TODAY");  // the English words stay for parsing
  qzExEdtrFinalization();                // one too many changes nothing
  qzExEdtrInitialization();
  EXPECT_NE(Screen->Cursors(crqzHandPoint), Screen->Cursors(crDefault));
  EXPECT_NE(qzToolImages(), nullptr);
  EXPECT_EQ(qzToolCaptions[0], "Cu&t");
}

TEST(QzExEdtrResources, SharedCanvasNestsOnTheGuiThreadAndExcludesOthers) {
  HDC outer = CreateCompatibleDC(nullptr);
  HDC inner = CreateCompatibleDC(nullptr);
  bool otherRan = false;
  std::thread other;
  {
    TqzSharedCanvasLock lock(outer);
    EXPECT_EQ(lock.Canvas()->Handle(), outer);
    other = std::thread([&] {
      TqzSharedCanvasLock waits(nullptr);
      otherRan = true;
    });
    {
      TqzSharedCanvasLock nested(inner);  // would hang with a plain lock
      EXPECT_EQ(nested.Canvas()->Handle(), inner);
    }
    EXPECT_EQ(lock.Canvas()->Handle(), outer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherRan);
  }
  other.join();
  EXPECT_TRUE(otherRan);
  DeleteDC(inner);
  DeleteDC(outer);
}

TEST_F(DateTextTest, MaskAndFormatFollowTheShortDateFormat) {
  struct Case { const char* format; const char* mask; const char* editFormat; };
  for (Case c : {Case{"dd.MM.yyyy", "!99.99.9999;1; ", "dd.MM.yyyy"}, Case{"d/M/yy", "!99/99/99;1; ", "dd/MM/yy"},
                 Case{"dd.mm.yyyy", "!99.99.9999;1; ", "dd.mm.yyyy"},
                 Case{"d-MMMM-yyyy", "!99-lll-9999;1; ", "dd-MMM-yyyy"}}) {
    FormatSettings().ShortDateFormat = c.format;
    EXPECT_EQ(DateEditMask(), c.mask) << c.format;
    EXPECT_EQ(DateEditFormat(), c.editFormat) << c.format;
  }
  FormatSettings().ShortDateFormat = "d.M.yyyy";
  EXPECT_EQ(DateToText(true, D(2005, 3, 7)), "07.03.2005");
}

TEST_F(DateTextTest, SmartDateWords) {
  const TDateTime tue = D(2010, 3, 9);  // a Tuesday
  SetToday(tue, EncodeTime(10, 15, 0, 0));
  struct Case { const char* text; TDateTime date; };
  const Case cases[] = {
      {"today", tue},          {"today +3", tue + 3},  {"TODAY - 2", tue - 2}, {"tomorrow-1", tue},
      {"yesterday", tue - 1},  {"today x", tue},       {"TODAYS", tue},        {"today +x", tue},
      {"Tuesday", tue},        {"Monday", tue + 6},    {"sunday", tue + 5},    {"first", D(2010, 3, 7)},
      {"seventh", D(2010, 3, 13)}, {"BOM", D(2010, 3, 1)}, {"eom", D(2010, 3, 31)},
  };
  for (const Case& c : cases) {
    TDateTime date = 0;
    ASSERT_TRUE(SmartDateToDate(c.text, date)) << c.text;
    EXPECT_EQ(date, c.date) << c.text;
  }
  TDateTime date = 0;
  ASSERT_TRUE(SmartDateToDate("now", date));
  EXPECT_EQ(date, tue + EncodeTime(10, 15, 0, 0));
  EXPECT_FALSE(SmartDateToDate("tod", date));
  EXPECT_FALSE(SmartDateToDate("12.03.2010", date));

  SetToday(D(2012, 2, 10));
  ASSERT_TRUE(SmartDateToDate("EOM", date));
  EXPECT_EQ(date, D(2012, 2, 29));
  SetToday(D(2010, 3, 8));  // a Monday
  ASSERT_TRUE(SmartDateToDate("Monday", date));
  EXPECT_EQ(date, D(2010, 3, 8));
  SetToday(D(2010, 3, 7));  // a Sunday
  ASSERT_TRUE(SmartDateToDate("first", date));
  EXPECT_EQ(date, D(2010, 3, 7));
}

TEST_F(DateTextTest, SmartWordsComeFromTheWordTable) {
  SetToday(D(2010, 3, 9));
  const auto saved = qzDateWords;
  qzDateWords[0] = "HEUTE";
  TDateTime date = 0;
  EXPECT_TRUE(SmartDateToDate("heute +1", date));
  EXPECT_EQ(date, D(2010, 3, 10));
  EXPECT_FALSE(SmartDateToDate("today", date));
  qzDateWords = saved;
}

TEST_F(DateTextTest, ReadingAndShowingDates) {
  SetToday(D(2010, 3, 9));
  TDateTime date = 0;
  EXPECT_FALSE(TextToDate("   ", date));
  EXPECT_FALSE(TextToDate("kein Datum", date));
  ASSERT_TRUE(TextToDate(" 24.12.2004 ", date));
  EXPECT_EQ(date, D(2004, 12, 24));
  ASSERT_TRUE(TextToDate("01.01.2005 14:30", date));
  EXPECT_NEAR(date, D(2005, 1, 1) + EncodeTime(14, 30, 0, 0), 1e-9);
  ASSERT_TRUE(TextToDate("today+1", date));
  EXPECT_EQ(date, D(2010, 3, 10));

  EXPECT_EQ(DateToLocaleText(NullDate), "");
  EXPECT_EQ(DateToText(false, NullDate), "");
  EXPECT_EQ(DateToText(true, NullDate), "");
  EXPECT_EQ(DateToLocaleText(D(2004, 12, 24)), "24.12.2004");
  EXPECT_EQ(DateToLocaleText(D(2005, 1, 1) + EncodeTime(14, 30, 0, 0)), "01.01.2005 14:30:00");

  SetFormatSettings(TFormatSettings::English());
  ASSERT_TRUE(TextToDate(FormatDateTime(FormatSettings().ShortDateFormat, D(2004, 12, 24)), date));
  EXPECT_EQ(date, D(2004, 12, 24));
  // The locale's own pictures, not the platform's format strings.
  EXPECT_EQ(DateToLocaleText(D(2005, 1, 1) + EncodeTime(14, 30, 0, 0)), "1/1/2005 2:30:00 PM");
}

// ---------------------------------------------------------------------------
// Picture values
// ---------------------------------------------------------------------------

namespace {

String BitmapBytes(Integer w, Integer h, TColor color) {
  TBitmap bitmap(w, h);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
  const TBytes bytes = bitmap.SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

String WithHeader(const String& body, Integer sizeField) {
  String header(8, '\0');
  header[0] = 1;
  header[3] = 1;  // type 0x0100
  for (int i = 0; i < 4; ++i) header[4 + i] = char((sizeField >> (8 * i)) & 0xFF);
  return header + body;
}

}  // namespace

TEST(QzPictureValue, LoadsWithAndWithoutTheGraphicHeader) {
  const String body = BitmapBytes(5, 3, clRed);
  for (const Variant& value : {Variant(body), VarFromBytes(body), VarFromBytes(WithHeader(body, Integer(body.size())))}) {
    TPicture picture;
    LoadPictureFromVariant(&picture, nullptr, value);
    ASSERT_FALSE(IsPictureEmpty(&picture));
    EXPECT_TRUE(dynamic_cast<TBitmap*>(picture.Graphic()));
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(picture.Height(), 3);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 1), clRed);
  }
  // A header whose size does not fit is part of the picture: not a bitmap then.
  TPicture picture;
  EXPECT_THROW(LoadPictureFromVariant(&picture, nullptr, VarFromBytes(WithHeader(body, 3))), EInvalidGraphic);
}

TEST(QzPictureValue, ShortOrForeignValuesClearThePicture) {
  const String body = BitmapBytes(2, 2, clBlue);
  for (const Variant& value : {VarFromBytes(String("BM\1\2\3\4\5", 7)), Variant(), Variant::Null(), Variant(42),
                               VarFromBytes(String())}) {
    TPicture picture;
    LoadPictureFromVariant(&picture, nullptr, Variant(body));
    ASSERT_FALSE(IsPictureEmpty(&picture));
    LoadPictureFromVariant(&picture, nullptr, value);
    EXPECT_TRUE(IsPictureEmpty(&picture));
  }
}

TEST(QzPictureValue, MalformedBytesRaiseInsteadOfCrashing) {
  String body = BitmapBytes(40, 30, clGreen);
  struct Mutation { size_t at; char value; };
  // Width, height, bit count and pixel offset made absurd; the body cut short.
  for (Mutation m : {Mutation{18, char(0x7F)}, Mutation{25, char(0x7F)}, Mutation{28, char(0x21)},
                     Mutation{13, char(0x7F)}}) {
    String bad = body;
    bad[m.at] = m.value;
    TPicture picture;
    EXPECT_THROW(LoadPictureFromVariant(&picture, nullptr, VarFromBytes(bad)), EInvalidGraphic) << m.at;
  }
  TPicture picture;
  EXPECT_THROW(LoadPictureFromVariant(&picture, nullptr, VarFromBytes(body.substr(0, 60))), EInvalidGraphic);
  EXPECT_THROW(LoadPictureFromVariant(&picture, TIcon::StaticClass(), VarFromBytes(body)), EInvalidGraphic);
  try {
    LoadPictureFromVariant(&picture, nullptr, VarFromBytes(String("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)));
    FAIL() << "a JPEG signature loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(String(e.Message()), "Unknown picture file extension (.jpg)");
  }
}

TEST(QzPictureValue, SavingGivesTheStoredBytesAndReadsBack) {
  TPicture picture;
  String s = "old";
  SavePictureToString(&picture, s);
  EXPECT_EQ(s, "");
  SavePictureToString(nullptr, s);
  EXPECT_EQ(s, "");
  const String body = BitmapBytes(4, 4, clYellow);
  LoadPictureFromVariant(&picture, TBitmap::StaticClass(), VarFromBytes(body));
  SavePictureToString(&picture, s);
  TPicture again;
  LoadPictureFromVariant(&again, nullptr, VarFromBytes(s));
  EXPECT_EQ(again.Bitmap()->Canvas()->Pixels(3, 3), clYellow);

  TMemoryStreamReadOnly stream;
  stream.SetPointer(s.data(), Int64(s.size()));
  EXPECT_EQ(stream.Write("xx", 2), 0);
  EXPECT_EQ(stream.Size(), Int64(s.size()));
}
