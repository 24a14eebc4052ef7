// Tests of the field classes: text of every type, native formats, conversions and their
// errors, display and edit formats, validation and change events, blob streams.
#include "platform/db/DB.h"

#include "platform/db/DBConsts.h"
#include "tests/platform/db/VectorDataSet.h"

#include <gtest/gtest.h>

namespace {

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFormatSettings(TFormatSettings::German()); }

  // A dataset with one field of the type, in insert state.
  TField* One(TFieldType type, int size = 0) {
    ds.AddDef("F", type, size);
    ds.Open();
    ds.Append();
    return ds.FieldByName("F");
  }

  TVectorDataSet ds;
};

const TDateTime kMoment = EncodeDate(2024, 2, 1) + EncodeTime(13, 45, 10, 0);

TEST_F(FieldTest, EveryTypeHasItsClassAndText) {
  struct Case {
    TFieldType type;
    int size;
    const char* className;
    void (*set)(TField*);
    const char* asString;
    const char* displayText;
  };
  const Case cases[] = {
      {ftString, 10, "TStringField", [](TField* f) { f->SetAsString("Grüße aus Köln"); }, "Grüße au", "Grüße au"},
      {ftWideString, 6, "TWideStringField", [](TField* f) { f->SetAsString("Grüße aus Köln"); }, "Grüße ", "Grüße "},
      {ftSmallint, 0, "TSmallintField", [](TField* f) { f->SetAsInteger(-5); }, "-5", "-5"},
      {ftWord, 0, "TWordField", [](TField* f) { f->SetAsInteger(65535); }, "65535", "65535"},
      {ftInteger, 0, "TIntegerField", [](TField* f) { f->SetAsInteger(42); }, "42", "42"},
      {ftAutoInc, 0, "TAutoIncField", [](TField* f) { f->SetAsInteger(7); }, "7", "7"},
      {ftLargeint, 0, "TLargeintField", [](TField* f) { f->SetAsLargeInt(1099511627776); }, "1099511627776",
       "1099511627776"},
      {ftFloat, 0, "TFloatField", [](TField* f) { f->SetAsFloat(1.5); }, "1,5", "1,5"},
      {ftCurrency, 0, "TCurrencyField", [](TField* f) { f->SetAsCurrency(Currency::FromDouble(2.5)); }, "2,5",
       "2,50 €"},
      {ftBCD, 2, "TBCDField", [](TField* f) { f->SetAsString("12,345"); }, "12,35", "12,35"},
      {ftFMTBcd, 3, "TFMTBCDField", [](TField* f) { f->SetAsFloat(0.5); }, "0,500", "0,500"},
      {ftBoolean, 0, "TBooleanField", [](TField* f) { f->SetAsBoolean(true); }, "True", "True"},
      {ftDate, 0, "TDateField", [](TField* f) { f->SetAsDateTime(kMoment); }, "01.02.2024", "01.02.2024"},
      {ftTime, 0, "TTimeField", [](TField* f) { f->SetAsDateTime(kMoment); }, "13:45:10", "13:45:10"},
      {ftDateTime, 0, "TDateTimeField", [](TField* f) { f->SetAsDateTime(kMoment); }, "01.02.2024 13:45:10",
       "01.02.2024 13:45:10"},
      {ftTimeStamp, 0, "TSQLTimeStampField", [](TField* f) { f->SetAsDateTime(kMoment); }, "01.02.2024 13:45:10",
       "01.02.2024 13:45:10"},
      {ftBytes, 3, "TBytesField", [](TField* f) { f->SetAsString("abc"); }, "abc", "abc"},
      {ftVarBytes, 5, "TVarBytesField", [](TField* f) { f->SetAsString("ab"); }, "ab", "ab"},
      {ftMemo, 0, "TMemoField", [](TField* f) { f->SetAsString("Zeile 1\r\nZeile 2"); }, "Zeile 1\r\nZeile 2",
       "(MEMO)"},
      {ftBlob, 0, "TBlobField", [](TField* f) { f->SetAsString(String("\0\1\2", 3)); }, "\0\1\2", "(BLOB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldTypeName(c.type));
    TVectorDataSet data;
    data.AddDef("F", c.type, c.size);
    data.Open();
    data.Append();
    TField* f = data.FieldByName("F");
    EXPECT_STREQ(f->ClassName(), c.className);
    EXPECT_EQ(DefaultFieldClasses[c.type], f->ClassType());
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), "");
    c.set(f);
    EXPECT_FALSE(f->IsNull());
    String expected = c.type == ftBlob ? String("\0\1\2", 3) : String(c.asString);
    EXPECT_EQ(f->AsString(), expected);
    EXPECT_EQ(f->DisplayText(), c.displayText);
    data.Post();
    EXPECT_EQ(f->AsString(), expected);  // the value survives the post
    f->DataSet()->Edit();
    f->Clear();
    EXPECT_TRUE(f->IsNull());
    data.Cancel();
    data.Close();
  }
  EXPECT_EQ(DefaultFieldClasses[ftCursor], nullptr);
}

TEST_F(FieldTest, NativeFormatsAreThePlatformsBytes) {
  ds.AddDef("D", ftDate);
  ds.AddDef("T", ftTime);
  ds.AddDef("DT", ftDateTime);
  ds.AddDef("B", ftBoolean);
  ds.AddDef("S", ftString, 4);
  ds.Open();
  ds.AppendRecord({VarFromDateTime(kMoment), VarFromDateTime(kMoment), VarFromDateTime(kMoment), true, "abcdef"});
  TTimeStamp ts = DateTimeToTimeStamp(kMoment);
  auto asInt = [](const TBytes& b) { Integer v; std::memcpy(&v, b.data(), 4); return v; };
  auto asDouble = [](const TBytes& b) { double v; std::memcpy(&v, b.data(), 8); return v; };
  EXPECT_EQ(asInt(ds.RawValue(0, "D")), ts.Date);
  EXPECT_EQ(ts.Date, 738917);  // 1 Feb 2024 counted from 1 Jan 0001 as day 1
  EXPECT_EQ(asInt(ds.RawValue(0, "T")), (13 * 3600 + 45 * 60 + 10) * 1000);
  EXPECT_DOUBLE_EQ(asDouble(ds.RawValue(0, "DT")), TimeStampToMSecs(ts));
  EXPECT_EQ(ds.RawValue(0, "B"), (TBytes{0xFF, 0xFF}));
  EXPECT_EQ(ds.RawValue(0, "S"), (TBytes{'a', 'b', 'c', 'd', 0}));
  EXPECT_DOUBLE_EQ(ds.FieldByName("DT")->AsDateTime(), kMoment);
  EXPECT_DOUBLE_EQ(ds.FieldByName("D")->AsDateTime(), EncodeDate(2024, 2, 1));
}

TEST_F(FieldTest, ConversionErrors) {
  ds.AddDef("S", ftString, 10);
  ds.AddDef("I", ftInteger);
  ds.AddDef("SI", ftSmallint);
  ds.AddDef("F", ftFloat);
  ds.AddDef("B", ftBoolean);
  ds.AddDef("D", ftDate);
  ds.Open();
  ds.Append();
  TField* s = ds.FieldByName("S");
  s->SetAsString("abc");
  EXPECT_THROW(s->AsInteger(), EConvertError);
  EXPECT_THROW(s->AsFloat(), EConvertError);
  s->SetAsString(" 17");
  EXPECT_EQ(s->AsInteger(), 17);

  TField* i = ds.FieldByName("I");
  try {
    i->SetAsString("12x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12x' is not a valid integer value for field 'I'");
  }
  i->SetAsString("-12");
  EXPECT_EQ(i->AsInteger(), -12);
  EXPECT_DOUBLE_EQ(i->AsFloat(), -12);
  i->SetAsFloat(2.5);  // banker's rounding
  EXPECT_EQ(i->AsInteger(), 2);
  i->SetAsString("");
  EXPECT_TRUE(i->IsNull());
  EXPECT_THROW(i->AsDateTime(), EDatabaseError);  // no such conversion for the class
  EXPECT_THROW(ds.FieldByName("SI")->SetAsInteger(40000), EDatabaseError);

  TField* f = ds.FieldByName("F");
  f->SetAsString("1,25");
  EXPECT_DOUBLE_EQ(f->AsFloat(), 1.25);
  EXPECT_THROW(f->SetAsString("1,2,3"), EConvertError);

  TField* b = ds.FieldByName("B");
  b->SetAsString("f");
  EXPECT_FALSE(b->AsBoolean());
  b->SetAsString("TRUE");
  EXPECT_TRUE(b->AsBoolean());
  EXPECT_THROW(b->SetAsString("vielleicht"), EConvertError);
  static_cast<TBooleanField*>(b)->SetDisplayValues("Ja;Nein");
  EXPECT_EQ(b->AsString(), "Ja");
  b->SetAsString("nein");
  EXPECT_EQ(b->DisplayText(), "Nein");

  TField* d = ds.FieldByName("D");
  EXPECT_THROW(d->SetAsString("31.02.2024"), EConvertError);
  d->SetAsString("29.02.2024");
  EXPECT_EQ(d->AsString(), "29.02.2024");
  EXPECT_EQ(d->AsVariant().VType(), varDate);
}

TEST_F(FieldTest, DisplayAndEditFormats) {
  ds.AddDef("I", ftInteger);
  ds.AddDef("F", ftFloat);
  ds.AddDef("D", ftDateTime);
  ds.Open();
  ds.AppendRecord({1234567, 3.14159, VarFromDateTime(kMoment)});
  auto* i = static_cast<TIntegerField*>(ds.FieldByName("I"));
  auto* f = static_cast<TFloatField*>(ds.FieldByName("F"));
  auto* d = static_cast<TDateTimeField*>(ds.FieldByName("D"));
  i->SetDisplayFormat("0.,");
  EXPECT_EQ(i->DisplayText(), "1.234.567");
  EXPECT_EQ(i->Text(), "1234567");  // the edit text reads back as a number
  i->SetEditFormat("#,##0");
  EXPECT_EQ(i->Text(), "1.234.567");
  f->SetDisplayFormat("0.00");
  EXPECT_EQ(f->DisplayText(), "3,14");
  EXPECT_EQ(f->Text(), "3,14159");
  f->SetPrecision(3);
  EXPECT_EQ(f->Text(), "3,14");
  d->SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(d->DisplayText(), "2024-02-01");
  EXPECT_EQ(d->Text(), "01.02.2024 13:45:10");
  EXPECT_EQ(i->Alignment(), taRightJustify);
  EXPECT_EQ(ds.FieldByName("D")->Alignment(), taLeftJustify);

  i->SetOnGetText(TFieldGetTextEvent::Function(
      [](TField* sender, String& text, bool display) {
        text = (display ? "Anzeige " : "Bearbeiten ") + sender->AsString();
      },
      i));
  EXPECT_EQ(i->DisplayText(), "Anzeige 1234567");
  EXPECT_EQ(i->Text(), "Bearbeiten 1234567");
  ds.Edit();
  i->SetOnSetText(TFieldSetTextEvent::Function([](TField* sender, const String& text) { sender->SetAsInteger(static_cast<Integer>(text.size())); }, i));
  i->SetText("vier");
  EXPECT_EQ(i->AsInteger(), 4);
  ds.Cancel();
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndMayRefuseIt) {
  TField* f = One(ftInteger);
  f->SetAsInteger(1);
  std::vector<int> seen;
  f->SetOnValidate(TFieldNotifyEvent::Function(
      [&seen](TField* sender) {
        seen.push_back(sender->IsNull() ? -1 : sender->AsInteger());
        if (!sender->IsNull() && sender->AsInteger() < 0) throw EDatabaseError("negativ");
      },
      &seen));
  int changes = 0;
  f->SetOnChange(TFieldNotifyEvent::Function([&changes](TField*) { ++changes; }, &changes));
  f->SetAsInteger(5);
  EXPECT_THROW(f->SetAsInteger(-3), EDatabaseError);
  EXPECT_EQ(f->AsInteger(), 5);
  f->Clear();
  EXPECT_EQ(seen, (std::vector<int>{5, -3, -1}));
  EXPECT_EQ(changes, 2);
}

TEST_F(FieldTest, PropertiesAndDefaults) {
  ds.AddDef("Name", ftString, 30, true);
  ds.AddDef("Größe", ftInteger);
  ds.Open();
  EXPECT_EQ(ds.FindField("GRÖßE"), ds.Fields()->Fields(1));
  EXPECT_EQ(ds.FindField("name"), ds.Fields()->Fields(0));
  TField* f = ds.FieldByName("Name");
  EXPECT_EQ(f->Size(), 30);
  EXPECT_EQ(f->DataSize(), 31);
  EXPECT_TRUE(f->Required());
  EXPECT_EQ(f->DisplayLabel(), "Name");
  f->SetDisplayLabel("Nachname");
  EXPECT_EQ(f->DisplayName(), "Nachname");
  EXPECT_EQ(f->DisplayWidth(), 30);
  EXPECT_EQ(f->FieldKind(), fkData);
  EXPECT_TRUE(f->CanModify());
  f->SetReadOnly(true);
  EXPECT_FALSE(f->CanModify());
  EXPECT_EQ(f->Index(), 0);
  EXPECT_THROW(f->SetSize(10), EDatabaseError);  // not on an open dataset
}

TEST_F(FieldTest, BlobStreamsReadAndWrite) {
  ds.AddDef("Id", ftInteger);
  ds.AddDef("Data", ftBlob);
  ds.Open();
  ds.AppendRecord({1, VarFromBytes(TBytes{1, 2, 3})});
  auto* blob = static_cast<TBlobField*>(ds.FieldByName("Data"));
  EXPECT_EQ(blob->AsBytes(), (TBytes{1, 2, 3}));
  EXPECT_EQ(blob->BlobSize(), 3);
  EXPECT_EQ(blob->AsVariant().VType(), varBytes);
  EXPECT_THROW(blob->CreateBlobStream(bmWrite), EDatabaseError);  // not editing

  ds.Edit();
  {
    std::unique_ptr<TStream> s = blob->CreateBlobStream(bmReadWrite);
    s->Seek(0, soEnd);
    Byte more[2] = {4, 5};
    s->WriteBuffer(more, 2);
  }
  EXPECT_TRUE(blob->Modified());
  EXPECT_TRUE(ds.Modified());
  EXPECT_EQ(blob->AsBytes(), (TBytes{1, 2, 3, 4, 5}));
  ds.Cancel();
  EXPECT_FALSE(blob->Modified());
  EXPECT_EQ(blob->AsBytes(), (TBytes{1, 2, 3}));

  ds.Edit();
  TMemoryStream source;
  Byte payload[4] = {9, 8, 7, 6};
  source.WriteBuffer(payload, 4);
  blob->LoadFromStream(&source);
  ds.Post();
  TMemoryStream saved;
  blob->SaveToStream(&saved);
  EXPECT_EQ(saved.Size(), 4);
  EXPECT_EQ(blob->AsBytes(), (TBytes{9, 8, 7, 6}));

  ds.Edit();
  blob->Clear();
  EXPECT_TRUE(blob->IsNull());
  ds.Post();
  EXPECT_EQ(blob->BlobSize(), 0);
}

// Stands in for a picture class that a higher layer registers.
class TTestPicture : public TPersistent {
  DECLARE_CLASS(TTestPicture, TPersistent)
 public:
  String pixels = "PIX";
};
IMPLEMENT_CLASS(TTestPicture)
class TTestBitmap : public TTestPicture {
  DECLARE_CLASS(TTestBitmap, TTestPicture)
};
IMPLEMENT_CLASS(TTestBitmap)

TEST_F(FieldTest, BlobAssignTakesFieldsStringsAndRegisteredClasses) {
  ds.AddDef("A", ftMemo);
  ds.AddDef("P", ftGraphic);
  ds.Open();
  ds.Append();
  auto* memo = static_cast<TBlobField*>(ds.FieldByName("A"));
  auto* picture = static_cast<TBlobField*>(ds.FieldByName("P"));
  TStringList lines;
  lines.Add("eins");
  lines.Add("zwei");
  memo->Assign(&lines);
  EXPECT_EQ(memo->AsString(), "eins\r\nzwei\r\n");
  picture->Assign(memo);
  EXPECT_EQ(picture->AsString(), "eins\r\nzwei\r\n");

  TTestBitmap bitmap;
  EXPECT_THROW(picture->Assign(&bitmap), EConvertError);
  RegisterBlobAssignSource(TTestPicture::StaticClass(), [](const TPersistent* source, TStream* stream) {
    const String& pixels = static_cast<const TTestPicture*>(source)->pixels;
    stream->WriteBuffer(pixels.data(), static_cast<Int64>(pixels.size()));
  });
  picture->Assign(&bitmap);
  EXPECT_EQ(picture->AsString(), "PIX");
  UnRegisterBlobAssignSource(TTestPicture::StaticClass());
  ds.Cancel();
}

TEST_F(FieldTest, OldValueOutsideAnEditIsTheCurrentValue) {
  TField* f = One(ftInteger);
  f->SetAsInteger(3);
  ds.Post();
  EXPECT_EQ(f->OldValue().AsInteger(), 3);
  EXPECT_EQ(f->CurValue().AsInteger(), 3);
}

}  // namespace
