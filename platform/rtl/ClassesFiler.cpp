// The component filer: tagged values over a stream, named properties through
// DefineProperties, the hand-built 10-byte extended form.
#include "platform/rtl/Classes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include <utility>

IMPLEMENT_CLASS(TFiler)
IMPLEMENT_CLASS(TReader)
IMPLEMENT_CLASS(TWriter)

namespace {

// Lists and collections nest; a forged stream must not nest without end.
constexpr int MaxDepth = 256;

constexpr int ExtendedBias = 16383;

}  // namespace

std::array<Byte, 10> ExtendedToBytes(Extended Value) {
  UInt64 mantissa = 0;
  unsigned exponent = 0;
  const bool negative = std::signbit(Value);
  const Extended a = std::fabs(Value);
  if (std::isnan(Value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(Value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (a != 0) {
    int e = 0;
    Extended m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
    int biased = e - 1 + ExtendedBias;
    if (biased >= 0x7FFF) {
      exponent = 0x7FFF;
      mantissa = 0x8000000000000000ull;
    } else if (biased <= 0) {
      // Denormal: the exponent field is 0 and the value is mantissa * 2^(1 - bias - 63).
      mantissa = static_cast<UInt64>(std::ldexp(a, ExtendedBias - 1 + 63));
    } else {
      exponent = static_cast<unsigned>(biased);
      mantissa = static_cast<UInt64>(std::ldexp(m, 64));
    }
  }
  std::array<Byte, 10> bytes{};
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<Byte>(mantissa >> (8 * i));
  unsigned se = exponent | (negative ? 0x8000u : 0u);
  bytes[8] = static_cast<Byte>(se);
  bytes[9] = static_cast<Byte>(se >> 8);
  return bytes;
}

Extended BytesToExtended(const Byte* Bytes) {
  UInt64 mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= static_cast<UInt64>(Bytes[i]) << (8 * i);
  unsigned se = Bytes[8] | (static_cast<unsigned>(Bytes[9]) << 8);
  const bool negative = se & 0x8000u;
  const int exponent = static_cast<int>(se & 0x7FFFu);
  Extended value;
  if (exponent == 0x7FFF) {
    value = (mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                 : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    int e = exponent == 0 ? 1 - ExtendedBias - 63 : exponent - ExtendedBias - 63;
    value = std::ldexp(static_cast<Extended>(mantissa), e);
  }
  return negative ? -value : value;
}

// ---------------------------------------------------------------------------
// TReader
// ---------------------------------------------------------------------------

void TReader::InvalidFormat() { throw EReadError("Invalid stream format"); }

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

void TReader::Need(Int64 Count) {
  TStream* s = Stream();
  if (Count < 0 || Count > s->Size() - s->Position()) InvalidFormat();
}

Byte TReader::ReadByte() {
  Need(1);
  Byte b;
  Stream()->ReadBuffer(&b, 1);
  return b;
}

UInt64 TReader::ReadLE(int Bytes) {
  Need(Bytes);
  Byte buf[8];
  Stream()->ReadBuffer(buf, Bytes);
  UInt64 v = 0;
  for (int i = 0; i < Bytes; ++i) v |= static_cast<UInt64>(buf[i]) << (8 * i);
  return v;
}

TValueType TReader::ReadValue() {
  Byte b = ReadByte();
  switch (b) {
    case vaNull: case vaList: case vaInt8: case vaInt16: case vaInt32: case vaExtended: case vaString:
    case vaIdent: case vaFalse: case vaTrue: case vaBinary: case vaSet: case vaNil: case vaCollection:
    case vaSingle: case vaInt64: case vaDouble:
      return static_cast<TValueType>(b);
    default:
      InvalidFormat();
  }
}

TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  Stream()->Seek(-1, soCurrent);
  return v;
}

bool TReader::EndOfList() {
  // The byte ending a list may stand where a property name's length byte would,
  // so it is compared as it stands, not read as a value type.
  const Byte b = ReadByte();
  Stream()->Seek(-1, soCurrent);
  return b == vaNull;
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) InvalidValue();
}

String TReader::ReadLengthPrefixed() {
  UInt64 n = ReadLE(4);
  Need(static_cast<Int64>(n));
  String s(static_cast<size_t>(n), '\0');
  if (n) Stream()->ReadBuffer(s.data(), static_cast<Int64>(n));
  return s;
}

void TReader::SkipValue() {
  if (++fDepth > MaxDepth) InvalidFormat();
  TValueType v = ReadValue();
  switch (v) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadValue();
      break;
    case vaInt8: Need(1); Stream()->Seek(1, soCurrent); break;
    case vaInt16: Need(2); Stream()->Seek(2, soCurrent); break;
    case vaInt32: case vaSingle: Need(4); Stream()->Seek(4, soCurrent); break;
    case vaInt64: case vaDouble: Need(8); Stream()->Seek(8, soCurrent); break;
    case vaExtended: Need(10); Stream()->Seek(10, soCurrent); break;
    case vaString: case vaIdent: case vaSet: case vaBinary: {
      Int64 n = static_cast<Int64>(ReadLE(4));
      Need(n);
      Stream()->Seek(n, soCurrent);
      break;
    }
    case vaCollection:
      while (!EndOfList()) {
        ReadListBegin();
        SkipProperties();
      }
      ReadValue();
      break;
  }
  --fDepth;
}

Int64 TReader::ReadInt64() {
  switch (ReadValue()) {
    case vaInt8: return static_cast<int8_t>(ReadLE(1));
    case vaInt16: return static_cast<int16_t>(ReadLE(2));
    case vaInt32: return static_cast<int32_t>(ReadLE(4));
    case vaInt64: return static_cast<Int64>(ReadLE(8));
    default: InvalidValue();
  }
}

Integer TReader::ReadInteger() {
  Int64 v = ReadInt64();
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) InvalidValue();
  return static_cast<Integer>(v);
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: InvalidValue();
  }
}

Extended TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Need(10);
      Byte buf[10];
      Stream()->ReadBuffer(buf, 10);
      return BytesToExtended(buf);
    }
    case vaDouble: return ReadDouble();
    case vaSingle: return ReadSingle();
    default: return static_cast<Extended>(ReadInt64());
  }
}

Single TReader::ReadSingle() {
  if (ReadValue() != vaSingle) InvalidValue();
  auto bits = static_cast<uint32_t>(ReadLE(4));
  Single v;
  std::memcpy(&v, &bits, 4);
  return v;
}

Double TReader::ReadDouble() {
  if (ReadValue() != vaDouble) InvalidValue();
  UInt64 bits = ReadLE(8);
  Double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

String TReader::ReadString() {
  if (ReadValue() != vaString) InvalidValue();
  return ReadLengthPrefixed();
}

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadLengthPrefixed();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    default: InvalidValue();
  }
}

String TReader::ReadSet() {
  if (ReadValue() != vaSet) InvalidValue();
  return ReadLengthPrefixed();
}

TBytes TReader::ReadBinary() {
  if (ReadValue() != vaBinary) InvalidValue();
  Int64 n = static_cast<Int64>(ReadLE(4));
  Need(n);
  TBytes data(static_cast<size_t>(n));
  if (n) Stream()->ReadBuffer(data.data(), n);
  return data;
}

void TReader::ReadCollection(TCollection* Collection) {
  if (ReadValue() != vaCollection) InvalidValue();
  if (++fDepth > MaxDepth) InvalidFormat();
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    while (!EndOfList()) {
      ReadListBegin();
      ReadProperties(Collection->Add());
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
  --fDepth;
}

String TReader::ReadPropName() {
  Byte n = ReadByte();
  Need(n);
  String name(n, '\0');
  if (n) Stream()->ReadBuffer(name.data(), n);
  return name;
}

void TReader::SkipProperties() {
  if (++fDepth > MaxDepth) InvalidFormat();
  while (!EndOfList()) {
    ReadPropName();
    SkipValue();
  }
  ReadValue();
  --fDepth;
}

// A read handler may read the properties of a nested object; the state of the
// property being read is kept aside meanwhile.
void TReader::ReadProperty(TPersistent* Instance) {
  String outerName = std::move(fPropName);
  bool outerHandled = fPropHandled;
  fPropName = ReadPropName();
  fPropHandled = false;
  Instance->DefineProperties(this);
  bool handled = fPropHandled;
  String name = std::exchange(fPropName, std::move(outerName));
  fPropHandled = outerHandled;
  if (handled) return;
  if (fOnPropertyNotFound) fOnPropertyNotFound(this, Instance, name);
  SkipValue();
}

void TReader::ReadProperties(TPersistent* Instance) {
  if (++fDepth > MaxDepth) InvalidFormat();
  while (!EndOfList()) ReadProperty(Instance);
  ReadValue();
  --fDepth;
}

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (fPropHandled || !ReadData || ::strcasecmp(Name.c_str(), fPropName.c_str()) != 0) return;
  fPropHandled = true;
  ReadData(this);
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (fPropHandled || !ReadData || ::strcasecmp(Name.c_str(), fPropName.c_str()) != 0) return;
  fPropHandled = true;
  TBytes data = ReadBinary();
  TReadOnlyMemoryStream stream(data);
  ReadData(&stream);
}

// ---------------------------------------------------------------------------
// TWriter
// ---------------------------------------------------------------------------

void TWriter::WriteValue(TValueType Value) {
  Byte b = Value;
  Stream()->WriteBuffer(&b, 1);
}

void TWriter::WriteLE(UInt64 Value, int Bytes) {
  Byte buf[8];
  for (int i = 0; i < Bytes; ++i) buf[i] = static_cast<Byte>(Value >> (8 * i));
  Stream()->WriteBuffer(buf, Bytes);
}

void TWriter::WriteLengthPrefixed(TValueType Type, const void* Data, Int64 Count) {
  if (Count < 0 || Count > std::numeric_limits<uint32_t>::max())
    throw EWriteError("Value too large for the stream format");
  WriteValue(Type);
  WriteLE(static_cast<UInt64>(Count), 4);
  if (Count) Stream()->WriteBuffer(Data, Count);
}

void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteLE(static_cast<UInt64>(Value), 1);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteLE(static_cast<UInt64>(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteLE(static_cast<UInt64>(Value), 4);
  } else {
    WriteValue(vaInt64);
    WriteLE(static_cast<UInt64>(Value), 8);
  }
}

void TWriter::WriteFloat(Extended Value) {
  WriteValue(vaExtended);
  auto bytes = ExtendedToBytes(Value);
  Stream()->WriteBuffer(bytes.data(), 10);
}

void TWriter::WriteSingle(Single Value) {
  uint32_t bits;
  std::memcpy(&bits, &Value, 4);
  WriteValue(vaSingle);
  WriteLE(bits, 4);
}

void TWriter::WriteDouble(Double Value) {
  UInt64 bits;
  std::memcpy(&bits, &Value, 8);
  WriteValue(vaDouble);
  WriteLE(bits, 8);
}

void TWriter::WriteString(const String& Value) {
  WriteLengthPrefixed(vaString, Value.data(), static_cast<Int64>(Value.size()));
}

void TWriter::WriteIdent(const String& Ident) {
  // The whole identifier is compared: one that merely begins with a keyword and a NUL
  // byte is no keyword.
  auto is = [&Ident](const char* keyword) {
    return Ident.size() == std::strlen(keyword) && ::strncasecmp(Ident.data(), keyword, Ident.size()) == 0;
  };
  if (is("False")) {
    WriteValue(vaFalse);
  } else if (is("True")) {
    WriteValue(vaTrue);
  } else if (is("nil")) {
    WriteValue(vaNil);
  } else {
    WriteLengthPrefixed(vaIdent, Ident.data(), static_cast<Int64>(Ident.size()));
  }
}

void TWriter::WriteSet(const String& Names) {
  WriteLengthPrefixed(vaSet, Names.data(), static_cast<Int64>(Names.size()));
}

void TWriter::WriteBinary(const void* Data, Int64 Count) { WriteLengthPrefixed(vaBinary, Data, Count); }

void TWriter::WriteCollection(TCollection* Collection) {
  WriteValue(vaCollection);
  if (Collection) {
    for (int i = 0; i < Collection->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Collection->Items(i));
    }
  }
  WriteListEnd();
}

void TWriter::WritePropName(const String& Name) {
  if (Name.empty() || Name.size() > 255) throw EWriteError("Invalid property name \"" + Name + "\"");
  Byte n = static_cast<Byte>(Name.size());
  Stream()->WriteBuffer(&n, 1);
  Stream()->WriteBuffer(Name.data(), n);
}

void TWriter::WriteProperties(TPersistent* Instance) {
  Instance->DefineProperties(this);
  WriteListEnd();
}

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream data;
  WriteData(&data);
  WritePropName(Name);
  WriteBinary(data.Memory(), data.Size());
}

// ---------------------------------------------------------------------------
// Nested objects
// ---------------------------------------------------------------------------

namespace {

// Hands what a nested object defines on to the filer of its instance under
// the dotted names; an object that is not stored has no data to write.
class TNestedFiler final : public TFiler {
 public:
  TNestedFiler(TFiler* Outer, String Prefix, bool Stored)
      : TFiler(Outer->Stream()), fOuter(Outer), fPrefix(std::move(Prefix)), fStored(Stored) {
    SetRoot(Outer->Root());
  }

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override {
    fOuter->DefineProperty(fPrefix + Name, ReadData, WriteData, HasData && fStored);
  }
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override {
    fOuter->DefineBinaryProperty(fPrefix + Name, ReadData, WriteData, HasData && fStored);
  }
  void DefineNestedProperties(const String& Name, TPersistent* Object, bool Stored) override {
    fOuter->DefineNestedProperties(fPrefix + Name, Object, Stored && fStored);
  }

 private:
  TFiler* fOuter;
  String fPrefix;
  bool fStored;
};

}  // namespace

void TFiler::DefineNestedProperties(const String& Name, TPersistent* Object, bool Stored) {
  if (!Object) return;
  TNestedFiler nested(this, Name + ".", Stored);
  Object->DefineProperties(&nested);
}

void TReader::DefineNestedProperties(const String& Name, TPersistent* Object, bool Stored) {
  if (fPropHandled || !Object || fPropName.size() < Name.size() ||
      ::strncasecmp(fPropName.c_str(), Name.c_str(), Name.size()) != 0)
    return;
  if (fPropName.size() == Name.size()) {
    if (NextValue() != vaList) return;
    fPropHandled = true;
    ReadListBegin();
    ReadProperties(Object);
    ReadListEnd();
  } else if (fPropName[Name.size()] == '.') {
    // Only the object the name leads to is asked.
    TFiler::DefineNestedProperties(Name, Object, Stored);
  }
}

void DefineNestedProperty(TFiler* Filer, const String& Name, TPersistent* Object, bool Stored) {
  Filer->DefineNestedProperties(Name, Object, Stored);
}

// ---------------------------------------------------------------------------
// Component streaming
// ---------------------------------------------------------------------------

void TWriter::WriteData(TComponent* Instance) {
  Instance->fComponentState.Include(csWriting);
  try {
    WriteProperties(Instance);
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, Root() ? Root() : Instance);
    WriteListEnd();
  } catch (...) {
    Instance->fComponentState.Exclude(csWriting);
    throw;
  }
  Instance->fComponentState.Exclude(csWriting);
}

void TWriter::WriteComponent(TComponent* Component) {
  if (++fDepth > MaxDepth) throw EWriteError("Components nested too deeply");
  WriteString(Component->ClassName());
  WriteString(Component->Name());
  Component->WriteState(this);
  --fDepth;
}

void TWriter::WriteRootComponent(TComponent* Root) {
  SetRoot(Root);
  WriteComponent(Root);
}

void TReader::ReadData(TComponent* Instance) {
  ReadProperties(Instance);
  TComponent* oldParent = fParent;
  TComponent* oldOwner = fOwner;
  fParent = Instance->GetChildParent();
  TComponent* childOwner = Instance->GetChildOwner();
  fOwner = childOwner ? childOwner : Root();
  try {
    while (!EndOfList()) ReadComponent(nullptr);
    ReadListEnd();
  } catch (...) {
    fParent = oldParent;
    fOwner = oldOwner;
    throw;
  }
  fParent = oldParent;
  fOwner = oldOwner;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  if (++fDepth > MaxDepth) InvalidFormat();
  String className = ReadString();
  String name = ReadString();
  bool created = false;
  if (!Component) {
    TClass cls = FindClass(className);
    if (!cls->InheritsFrom(TComponent::StaticClass())) InvalidFormat();
    Component = static_cast<TComponentClass>(cls)->Create(fOwner);
    created = true;
  } else if (!Component->ClassType()->ClassNameIs(className)) {
    InvalidFormat();
  }
  TWeakRef<TComponent> link(Component);
  try {
    Component->fComponentState += TComponentState{csLoading, csReading};
    fLoaded.push_back(link);
    if (!created) {
      Component->Updating();
      fUpdated.push_back(link);
    }
    if (created || Component->Name().empty()) {
      if (fOnSetName) fOnSetName(this, Component, name);
      Component->SetName(name);
    }
    Component->ReadState(this);
  } catch (...) {
    if (TComponent* c = link.Get()) {
      if (created)
        delete c;
      else
        c->fComponentState.Exclude(csReading);
    }
    throw;
  }
  if (TComponent* c = link.Get()) c->fComponentState.Exclude(csReading);
  --fDepth;
  return link.Get();
}

void TReader::ReadReference(TObject* ARequester, TReferenceFixup AResolve) {
  AddReferenceFixup(ARequester, ReadIdent(), std::move(AResolve));
}

void TReader::AddReferenceFixup(TObject* ARequester, const String& AName, TReferenceFixup AResolve) {
  if (!AResolve) return;
  if (fDeferReferences) {
    fReferences.push_back(TPendingReference{TWeakRef<TObject>(ARequester), TWeakRef<TComponent>(fOwner), AName,
                                            std::move(AResolve)});
    return;
  }
  AResolve(FindReference(fOwner, AName));
}

TComponent* TReader::FindReference(TComponent* AOwner, const String& AName) const {
  if (AName.empty() || ::strcasecmp(AName.c_str(), "nil") == 0) return nullptr;
  if (AOwner)
    if (TComponent* found = AOwner->FindComponent(AName)) return found;
  TComponent* root = Root();
  if (!root) return nullptr;
  if (TComponent* found = root->FindComponent(AName)) return found;
  return ::strcasecmp(root->Name().c_str(), AName.c_str()) == 0 ? root : nullptr;
}

void TReader::ResolveReferences() {
  // A resolution may read nothing more, but it may free what others wait for.
  std::vector<TPendingReference> pending = std::move(fReferences);
  fReferences.clear();
  for (TPendingReference& r : pending) {
    if (!r.Requester.Alive()) continue;
    r.Resolve(FindReference(r.Owner.Get(), r.Name));
  }
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  fLoaded.clear();
  fUpdated.clear();
  fReferences.clear();
  fDeferReferences = true;
  auto unmark = [this] {
    for (auto& l : fLoaded)
      if (TComponent* c = l.Get()) c->fComponentState -= TComponentState{csLoading, csReading, csUpdating};
    fLoaded.clear();
    fUpdated.clear();
    fReferences.clear();
    fDeferReferences = false;
  };
  TComponent* result = nullptr;
  try {
    if (!Root) {
      // Peek at the class name to make the root, then read it as usual.
      Int64 start = Stream()->Position();
      TClass cls = FindClass(ReadString());
      if (!cls->InheritsFrom(TComponent::StaticClass())) InvalidFormat();
      Stream()->SetPosition(start);
      Root = static_cast<TComponentClass>(cls)->Create(nullptr);
      std::unique_ptr<TComponent> guard(Root);
      SetRoot(Root);
      fOwner = Root;
      result = ReadComponent(Root);
      // Made here, the root is loaded, not updated.
      Root->fComponentState.Exclude(csUpdating);
      std::erase_if(fUpdated, [Root](const TWeakRef<TComponent>& l) { return l.Get() == Root; });
      fDeferReferences = false;
      ResolveReferences();
      guard.release();
    } else {
      SetRoot(Root);
      fOwner = Root;
      result = ReadComponent(Root);
      fDeferReferences = false;
      ResolveReferences();
    }
  } catch (...) {
    unmark();
    throw;
  }
  std::vector<TWeakRef<TComponent>> loaded = std::move(fLoaded), updated = std::move(fUpdated);
  fLoaded.clear();
  fUpdated.clear();
  for (auto& l : loaded) {
    TComponent* c = l.Get();
    if (!c || !c->fComponentState.Contains(csLoading)) continue;
    c->Loaded();
    if ((c = l.Get())) c->fComponentState.Exclude(csLoading);
  }
  // The loading ends the update of what existed before; a handler may free it.
  for (auto& l : updated) {
    TComponent* c = l.Get();
    if (!c || !c->fComponentState.Contains(csUpdating)) continue;
    c->Updated();
    if ((c = l.Get())) c->fComponentState.Exclude(csUpdating);
  }
  return result;
}

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::ReadState(TReader* Reader) {
  fComponentState.Include(csReading);
  try {
    Reader->ReadData(this);
  } catch (...) {
    fComponentState.Exclude(csReading);
    throw;
  }
  fComponentState.Exclude(csReading);
}

void TStream::WriteComponent(TComponent* Instance) {
  TWriter writer(this);
  writer.WriteRootComponent(Instance);
}

TComponent* TStream::ReadComponent(TComponent* Instance) {
  TReader reader(this);
  return reader.ReadRootComponent(Instance);
}
