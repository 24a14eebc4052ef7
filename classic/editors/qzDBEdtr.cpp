// Blob and picture field values and lookup keys of the data-aware grid.
#include "classic/editors/qzDBEdtr.h"

TqzBlobEditKind GetBlobEditKind(TqzBlobKind BlobKind, const TField* Field) {
  switch (BlobKind) {
    case bkBlob: return bekBlob;
    case bkMemo: return bekMemo;
    case bkPict: return bekPict;
    case bkOle: return bekOle;
    case bkAuto: break;
  }
  if (!Field) return bekBlob;
  switch (Field->DataType()) {
    case ftMemo:
    case ftFmtMemo: return bekMemo;
    case ftGraphic: return bekPict;
    case ftParadoxOle:
    case ftDBaseOle: return bekOle;
    default: return bekBlob;
  }
}

void SetBlobFieldValue(const Variant& Value, TField* Field) {
  if (!Field) return;
  if (VarIsNull(Value)) {
    Field->Clear();
    return;
  }
  if (VarIsStr(Value) || VarIsBytes(Value)) {
    Field->SetAsVariant(Value);
    return;
  }
  // Integers once stood for object addresses here; only a typed reference is
  // taken now, so no number can be read as a graphic.
  TGraphic* graphic = VarToObject<TGraphic>(Value);
  if (!graphic) {
    Field->Clear();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
    Field->Assign(bitmap);
  } else if (auto* blob = dynamic_cast<TBlobField*>(Field)) {
    std::unique_ptr<TStream> stream = blob->CreateBlobStream(bmWrite);
    graphic->SaveToStream(stream.get());
  }
}

bool VariantsEqual(const Variant& A, const Variant& B) {
  try {
    return A == B;
  } catch (const Exception&) {
    return false;
  }
}

bool LookupKeysModifiable(const TField* Field) {
  if (!Field || !Field->DataSet()) return false;
  std::vector<TField*> keys;
  try {
    keys = Field->DataSet()->GetFieldList(Field->KeyFields());
  } catch (const Exception&) {
    return false;
  }
  if (keys.empty()) return false;
  for (const TField* key : keys) {
    if (!key->CanModify()) return false;
  }
  return true;
}

namespace {

void WriteGraphic(const TPersistent* Source, TStream* Stream) {
  static_cast<const TGraphic*>(Source)->SaveToStream(Stream);
}

int gInitCount = 0;

}  // namespace

void qzDBEdtrInitialization() {
  if (gInitCount++ > 0) return;
  RegisterBlobAssignSource(TGraphic::StaticClass(), WriteGraphic);
}

void qzDBEdtrFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  UnRegisterBlobAssignSource(TGraphic::StaticClass());
}
