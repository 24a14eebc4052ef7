// The in-memory dataset's record stream: read into a dataset with a field of every type
// the stream knows, either straight or as the "Data" of the dataset in a form; whatever
// loads can be walked, shown and sorted.
#include "fuzz/FuzzSupport.h"

#include "memdata/qzmdaset.h"

namespace {

template <class F>
F* Add(TDataSet* ds, TComponent* owner, const char* name, int size = 0) {
  auto* field = new F(owner);
  field->SetFieldName(name);
  if (size > 0) field->SetSize(size);
  field->SetDataSet(ds);
  return field;
}

void AddFields(TqzMemData* ds, TComponent* owner) {
  Add<TIntegerField>(ds, owner, "I");
  Add<TSmallintField>(ds, owner, "S");
  Add<TWordField>(ds, owner, "W");
  Add<TBooleanField>(ds, owner, "B");
  Add<TFloatField>(ds, owner, "F");
  Add<TCurrencyField>(ds, owner, "C");
  Add<TBCDField>(ds, owner, "D", 4);
  Add<TDateField>(ds, owner, "Da");
  Add<TTimeField>(ds, owner, "Ti");
  Add<TDateTimeField>(ds, owner, "DT");
  Add<TAutoIncField>(ds, owner, "A");
  Add<TLargeintField>(ds, owner, "L");
  Add<TSQLTimeStampField>(ds, owner, "TS");
  Add<TFMTBCDField>(ds, owner, "FB", 3);
  Add<TStringField>(ds, owner, "Str", 10);
  Add<TWideStringField>(ds, owner, "WS", 5);
  Add<TMemoField>(ds, owner, "M");
  Add<TBlobField>(ds, owner, "Bl");
}

void Walk(TqzMemData* ds) {
  if (!ds->Active()) return;
  ds->First();
  while (!ds->Eof()) {
    for (int k = 0; k < ds->FieldCount(); ++k) ds->Fields()->Fields(k)->AsString();
    ds->Next();
  }
  if (ds->RecordCount() > 1) ds->SetSortedField("Str");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool settings = [] {
    SetFormatSettings(TFormatSettings::German());
    return true;
  }();
  (void)settings;
  if (Size < 1) return 0;
  const bool asForm = Data[0] & 1;
  ++Data, --Size;
  TComponent owner(nullptr);
  auto* ds = new TqzMemData(&owner);
  ds->SetName("mdFuzz");
  AddFields(ds, &owner);
  if (!asForm) {
    fuzz::Refusable([&] {
      TReadOnlyMemoryStream stream(Data, static_cast<Int64>(Size));
      ds->ReadRecordStream(&stream);
    });
    fuzz::Refusable([&] { Walk(ds); });
    return 0;
  }
  ds->Persistent()->Data()->WriteBuffer(Data, static_cast<Int64>(Size));
  TMemoryStream form;
  {
    TWriter writer(&form);
    ds->WriteState(&writer);
  }
  TComponent other(nullptr);
  auto* copy = new TqzMemData(&other);
  AddFields(copy, &other);
  form.SetPosition(0);
  fuzz::Refusable([&] {
    copy->BeginLoading();
    TReader reader(&form);
    copy->ReadState(&reader);
    copy->Persistent()->SetOption(poActive);
    copy->SetActive(true);
    copy->EndLoading();
  });
  fuzz::Refusable([&] { Walk(copy); });
  return 0;
}
