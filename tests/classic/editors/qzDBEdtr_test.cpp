// Blob and picture field values and lookup keys, against an in-memory dataset.
#include "classic/editors/qzDBEdtr.h"

#include <gtest/gtest.h>

#include "memdata/qzmdaset.h"
#include "tests/support/DataSetFields.h"

namespace {

class DBEdtrEnvironment : public testing::Environment {
 public:
  void SetUp() override { qzDBEdtrInitialization(); }
  void TearDown() override { qzDBEdtrFinalization(); }
};
const testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new DBEdtrEnvironment);

class BlobFieldTest : public testing::Test {
 protected:
  BlobFieldTest() {
    ds = new TqzMemData(&owner);
    id = AddField<TIntegerField>(ds, &owner, "Id");
    picture = AddField<TGraphicField>(ds, &owner, "Picture");
    memo = AddField<TMemoField>(ds, &owner, "Note");
    ds->Open();
    ds->Append();
    id->SetAsInteger(1);
  }

  TComponent owner{nullptr};
  TqzMemData* ds;
  TIntegerField* id;
  TGraphicField* picture;
  TMemoField* memo;
};


}  // namespace

TEST_F(BlobFieldTest, GraphicsTravelAsTypedReferences) {
  TBitmap bitmap(3, 2);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 3, 2));
  SetBlobFieldValue(VarFromObject(&bitmap), picture);
  const TBytes stored = picture->AsBytes();
  EXPECT_EQ(stored, bitmap.SaveToBytes());

  TPicture back;
  LoadPictureFromVariant(&back, nullptr, picture->AsVariant());
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(1, 1), clRed);

  SetBlobFieldValue(VarFromObject(nullptr), picture);
  EXPECT_TRUE(picture->IsNull());
}

TEST_F(BlobFieldTest, TextAndBytesAreStoredAsTheyAreAndNullClears) {
  SetBlobFieldValue(Variant("Hallo"), memo);
  EXPECT_EQ(memo->AsString(), "Hallo");
  SetBlobFieldValue(Variant::Null(), memo);
  EXPECT_TRUE(memo->IsNull());
  const String raw("BM\0\1\2", 5);
  SetBlobFieldValue(VarFromBytes(raw), picture);
  EXPECT_EQ(picture->BlobSize(), 5);
  SetBlobFieldValue(Variant("x"), nullptr);
}

TEST_F(BlobFieldTest, NumbersAndOtherObjectsAreRefused) {
  SetBlobFieldValue(Variant("keep"), memo);
  TStringList notAGraphic;
  for (const Variant& value : {Variant(0), Variant(12345678), Variant(true), VarFromObject(&notAGraphic)}) {
    EXPECT_THROW(SetBlobFieldValue(value, memo), EVariantTypeCastError) << VarTypeAsText(VarType(value));
    EXPECT_EQ(memo->AsString(), "keep");
  }
}

TEST_F(BlobFieldTest, BlobKindsAndKeys) {
  EXPECT_EQ(GetBlobEditKind(bkAuto, picture), bekPict);
  EXPECT_EQ(GetBlobEditKind(bkAuto, memo), bekMemo);
  EXPECT_EQ(GetBlobEditKind(bkAuto, id), bekBlob);
  EXPECT_EQ(GetBlobEditKind(bkAuto, nullptr), bekBlob);
  EXPECT_EQ(GetBlobEditKind(bkOle, memo), bekOle);
  EXPECT_EQ(GetBlobEditKind(bkMemo, picture), bekMemo);

  EXPECT_TRUE(qzDBEdtr::VariantsEqual(Variant(1), Variant(1.0)));
  EXPECT_FALSE(qzDBEdtr::VariantsEqual(Variant("a"), Variant(1)));
  EXPECT_FALSE(qzDBEdtr::VariantsEqual(VarFromBytes(String("ab")), Variant(2)));

  auto* lookup = new TStringField(&owner);
  lookup->SetFieldName("Name");
  EXPECT_FALSE(LookupKeysModifiable(lookup));
  auto* list = new TqzMemData(&owner);
  AddField<TIntegerField>(list, &owner, "Key");
  AddField<TStringField>(list, &owner, "Text");
  list->Open();
  ds->Cancel();
  ds->Close();
  lookup->SetFieldKind(fkLookup);
  lookup->SetLookupDataSet(list);
  lookup->SetLookupKeyFields("Key");
  lookup->SetLookupResultField("Text");
  lookup->SetKeyFields("Id");
  lookup->SetDataSet(ds);
  ds->Open();
  EXPECT_TRUE(LookupKeysModifiable(lookup));
  lookup->SetKeyFields("Id;Missing");
  EXPECT_FALSE(LookupKeysModifiable(lookup));
  lookup->SetKeyFields("");
  EXPECT_FALSE(LookupKeysModifiable(lookup));
  lookup->SetKeyFields("Id");
  id->SetReadOnly(true);
  EXPECT_FALSE(LookupKeysModifiable(lookup));
}
