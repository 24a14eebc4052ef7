// The component classes of the component stream target (and of its seeds): a part with a
// property of every value kind, collection items, and the root class.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace fuzz {

class TFuzzItem : public TCollectionItem {
  DECLARE_CLASS(TFuzzItem, TCollectionItem)
 public:
  explicit TFuzzItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String text;
  Int64 number = 0;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty("Text", [this](TReader* r) { text = r->ReadString(); },
                          [this](TWriter* w) { w->WriteString(text); }, !text.empty());
    Filer->DefineProperty("Number", [this](TReader* r) { number = r->ReadInt64(); },
                          [this](TWriter* w) { w->WriteInteger(number); }, number != 0);
  }
};

// Every kind of value, as form classes keep them.
class TFuzzPart : public TComponent {
  DECLARE_CLASS(TFuzzPart, TComponent)
 public:
  explicit TFuzzPart(TComponent* AOwner) : TComponent(AOwner), items(TFuzzItem::StaticClass()) {}
  Integer integer = 0;
  bool flag = false;
  Extended extended = 0;
  Single single = 0;
  Double dbl = 0;
  String text, ident, set;
  std::vector<String> list;
  TBytes data;
  TCollection items;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }

  // The properties as text, to compare what two reads gave.
  String Describe() const {
    String out = Name() + "|" + IntToStr(integer) + "|" + (flag ? "T" : "F") + "|" + text + "|" + ident + "|" + set +
                 "|" + IntToStr(static_cast<Integer>(data.size())) + "|" + IntToStr(items.Count());
    for (const String& s : list) out += "|" + s;
    for (int i = 0; i < items.Count(); ++i) out += "|" + items.ItemAs<TFuzzItem>(i)->text;
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* part = dynamic_cast<const TFuzzPart*>(Components(i))) out += "{" + part->Describe() + "}";
    return out;
  }

 protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty("Integer", [this](TReader* r) { integer = r->ReadInteger(); },
                          [this](TWriter* w) { w->WriteInteger(integer); }, integer != 0);
    Filer->DefineProperty("Flag", [this](TReader* r) { flag = r->ReadBoolean(); },
                          [this](TWriter* w) { w->WriteBoolean(flag); }, flag);
    Filer->DefineProperty("Extended", [this](TReader* r) { extended = r->ReadFloat(); },
                          [this](TWriter* w) { w->WriteFloat(extended); }, extended != 0);
    Filer->DefineProperty("Single", [this](TReader* r) { single = r->ReadSingle(); },
                          [this](TWriter* w) { w->WriteSingle(single); }, single != 0);
    Filer->DefineProperty("Double", [this](TReader* r) { dbl = r->ReadDouble(); },
                          [this](TWriter* w) { w->WriteDouble(dbl); }, dbl != 0);
    Filer->DefineProperty("Text", [this](TReader* r) { text = r->ReadString(); },
                          [this](TWriter* w) { w->WriteString(text); }, !text.empty());
    Filer->DefineProperty("Ident", [this](TReader* r) { ident = r->ReadIdent(); },
                          [this](TWriter* w) { w->WriteIdent(ident); }, !ident.empty());
    Filer->DefineProperty("Set", [this](TReader* r) { set = r->ReadSet(); },
                          [this](TWriter* w) { w->WriteSet(set); }, !set.empty());
    Filer->DefineProperty(
        "List",
        [this](TReader* r) {
          list.clear();
          r->ReadListBegin();
          while (!r->EndOfList()) list.push_back(r->ReadString());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (const String& s : list) w->WriteString(s);
          w->WriteListEnd();
        },
        !list.empty());
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream* s) {
          data.resize(static_cast<size_t>(s->Size()));
          s->ReadBuffer(data.data(), s->Size());
        },
        [this](TStream* s) { s->WriteBuffer(data.data(), static_cast<Int64>(data.size())); }, !data.empty());
    Filer->DefineProperty("Items", [this](TReader* r) { r->ReadCollection(&items); },
                          [this](TWriter* w) { w->WriteCollection(&items); }, items.Count() > 0);
  }
};

class TFuzzRoot : public TFuzzPart {
  DECLARE_CLASS(TFuzzRoot, TFuzzPart)
 public:
  explicit TFuzzRoot(TComponent* AOwner) : TFuzzPart(AOwner) {}
};

}  // namespace fuzz
