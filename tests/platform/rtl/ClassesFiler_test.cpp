// Component filer: every value kind round-trips, defined properties (binary
// "Data" among them) survive a component's write and read, and truncated or
// forged streams are refused with EReadError.
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

TBytes Written(const std::function<void(TWriter&)>& write) {
  TBytesStream stream;
  TWriter writer(&stream);
  write(writer);
  return stream.Bytes();
}

TEST(Filer, ExtendedBytesAreBuiltByHand) {
  struct Case {
    Extended value;
    TBytes bytes;
  };
  const Case cases[] = {
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
      {std::numeric_limits<Extended>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {std::numeric_limits<Extended>::denorm_min(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto bytes = ExtendedToBytes(c.value);
    EXPECT_EQ(TBytes(bytes.begin(), bytes.end()), c.bytes) << static_cast<double>(c.value);
    Extended back = BytesToExtended(c.bytes.data());
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
  for (Extended v : {3.14159265358979323846L, -1e4000L, 1e-4940L, 12345.678e300L,
                     std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::min()}) {
    auto bytes = ExtendedToBytes(v);
    EXPECT_EQ(BytesToExtended(bytes.data()), v);
  }
  auto nan = ExtendedToBytes(std::numeric_limits<Extended>::quiet_NaN());
  EXPECT_TRUE(std::isnan(BytesToExtended(nan.data())));
}

TEST(Filer, EveryValueKindRoundTrips) {
  TBytes data = Written([](TWriter& w) {
    w.WriteListBegin();
    for (Int64 v : {Int64{0}, Int64{-128}, Int64{127}, Int64{-129}, Int64{32767}, Int64{-32769}, Int64{2147483647},
                    Int64{-2147483648LL}, Int64{2147483648LL}, std::numeric_limits<Int64>::min()})
      w.WriteInteger(v);
    w.WriteListEnd();
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteFloat(-1.5e300L);
    w.WriteSingle(0.25f);
    w.WriteDouble(6.02e23);
    w.WriteString("Größe \"x\"");
    w.WriteString("");
    w.WriteIdent("clRed");
    w.WriteIdent("nil");
    w.WriteIdent("TRUE");
    w.WriteIdent(String("nil\0more", 8));  // no keyword: kept whole
    w.WriteSet("fsBold,fsItalic");
    w.WriteBinary(TBytes{0, 1, 255});
    w.WriteValue(vaNil);
  });
  TReadOnlyMemoryStream stream(data);
  TReader r(&stream);
  r.ReadListBegin();
  std::vector<Int64> ints;
  while (!r.EndOfList()) ints.push_back(r.ReadInt64());
  r.ReadListEnd();
  EXPECT_EQ(ints, (std::vector<Int64>{0, -128, 127, -129, 32767, -32769, 2147483647, -2147483648LL, 2147483648LL,
                                      std::numeric_limits<Int64>::min()}));
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadFloat(), -1.5e300L);
  EXPECT_EQ(r.NextValue(), vaSingle);
  EXPECT_EQ(r.ReadSingle(), 0.25f);
  EXPECT_EQ(r.ReadFloat(), 6.02e23);
  EXPECT_EQ(r.ReadString(), "Größe \"x\"");
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadIdent(), "clRed");
  EXPECT_EQ(r.ReadIdent(), "nil");
  EXPECT_EQ(r.NextValue(), vaTrue);
  EXPECT_EQ(r.ReadIdent(), "True");
  EXPECT_EQ(r.ReadIdent(), String("nil\0more", 8));
  EXPECT_EQ(r.ReadSet(), "fsBold,fsItalic");
  EXPECT_EQ(r.ReadBinary(), (TBytes{0, 1, 255}));
  EXPECT_EQ(r.ReadValue(), vaNil);
  EXPECT_EQ(stream.Position(), stream.Size());

  // Smallest integer kinds, so equal values give equal bytes.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(-1); }), (TBytes{vaInt8, 0xFF}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(300); }), (TBytes{vaInt16, 0x2C, 0x01}));
}

TEST(Filer, SkipValueStepsOverEveryKind) {
  TBytes data = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteInteger(70000);
    w.WriteListBegin();
    w.WriteString("nested");
    w.WriteFloat(1);
    w.WriteListEnd();
    w.WriteBinary(TBytes(100, 7));
    w.WriteIdent("x");
    w.WriteSet("");
    w.WriteDouble(1);
    w.WriteSingle(1);
    w.WriteInteger(1LL << 40);
    w.WriteBoolean(true);
    w.WriteListEnd();
    w.WriteString("after");
  });
  TReadOnlyMemoryStream stream(data);
  TReader r(&stream);
  r.SkipValue();
  EXPECT_EQ(r.ReadString(), "after");
}

TEST(Filer, WrongKindIsAnInvalidPropertyValue) {
  TBytes data = Written([](TWriter& w) {
    w.WriteString("text");
    w.WriteInteger(5000000000LL);
  });
  TReadOnlyMemoryStream stream(data);
  TReader r(&stream);
  try {
    r.ReadInteger();
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Invalid property value");
  }
  stream.SetPosition(0);
  r.SkipValue();
  EXPECT_THROW(r.ReadInteger(), EReadError);  // beyond 32 bits
}

// A component with named values beside its state: an integer, a string and binary "Data".
class TStore : public TComponent {
  DECLARE_CLASS(TStore, TComponent)
 public:
  explicit TStore(TComponent* AOwner) : TComponent(AOwner) {}
  Integer count = 0;
  String caption;
  TBytes data;
  bool withCaption = true;

 protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Count", [this](TReader* r) { count = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(count); },
        count != 0);
    if (withCaption)
      Filer->DefineProperty(
          "Caption", [this](TReader* r) { caption = r->ReadString(); },
          [this](TWriter* w) { w->WriteString(caption); }, true);
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream* s) {
          data.resize(static_cast<size_t>(s->Size()));
          s->ReadBuffer(data.data(), s->Size());
        },
        [this](TStream* s) { s->WriteBuffer(data.data(), static_cast<Int64>(data.size())); }, !data.empty());
  }
};
IMPLEMENT_CLASS(TStore)

TBytes WriteStore(TStore& store) {
  TBytesStream stream;
  TWriter writer(&stream);
  store.WriteState(&writer);
  return stream.Bytes();
}

TEST(Filer, ComponentPropertiesRoundTripAndUnknownOnesAreSkipped) {
  TStore source(nullptr);
  source.count = -7;
  source.caption = "Kunden";
  source.data = {1, 2, 3, 0, 255};
  TBytes bytes = WriteStore(source);

  TStore target(nullptr);
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  target.ReadState(&reader);
  EXPECT_EQ(target.count, -7);
  EXPECT_EQ(target.caption, "Kunden");
  EXPECT_EQ(target.data, source.data);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_FALSE(target.ComponentState().Contains(csReading));

  // A reader that no longer defines "Caption" steps over it.
  TStore older(nullptr);
  older.withCaption = false;
  stream.SetPosition(0);
  TReader again(&stream);
  older.ReadState(&again);
  EXPECT_EQ(older.caption, "");
  EXPECT_EQ(older.data, source.data);

  // Values without data are not written at all: an empty property list and no children.
  TStore empty(nullptr);
  empty.withCaption = false;
  EXPECT_EQ(WriteStore(empty), (TBytes{vaNull, vaNull}));
}

class TNamedItem : public TCollectionItem {
  DECLARE_CLASS(TNamedItem, TCollectionItem)
 public:
  explicit TNamedItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String name;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Name", [this](TReader* r) { name = r->ReadString(); }, [this](TWriter* w) { w->WriteString(name); }, true);
  }
};
IMPLEMENT_CLASS(TNamedItem)

TEST(Filer, CollectionsRoundTrip) {
  TCollection source(TNamedItem::StaticClass());
  for (const char* n : {"eins", "zwei", "drei"}) static_cast<TNamedItem*>(source.Add())->name = n;
  TBytes bytes = Written([&](TWriter& w) {
    w.WriteCollection(&source);
    w.WriteInteger(42);
  });
  TCollection target(TNamedItem::StaticClass());
  target.Add();
  TReadOnlyMemoryStream stream(bytes);
  TReader r(&stream);
  EXPECT_EQ(r.NextValue(), vaCollection);
  r.ReadCollection(&target);
  ASSERT_EQ(target.Count(), 3);
  EXPECT_EQ(target.ItemAs<TNamedItem>(2)->name, "drei");
  EXPECT_EQ(r.ReadInteger(), 42);
  stream.SetPosition(0);
  r.SkipValue();
  EXPECT_EQ(r.ReadInteger(), 42);
}

TEST(Filer, TruncatedStreamsAreRefused) {
  TStore source(nullptr);
  source.count = 100000;
  source.caption = "abc";
  source.data = TBytes(40, 9);
  TBytes full = WriteStore(source);
  TBytes values = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteFloat(2);
    w.WriteInteger(1LL << 40);
    w.WriteDouble(3);
    w.WriteSet("a");
    w.WriteListEnd();
  });
  for (size_t len = 0; len < full.size(); ++len) {
    TStore target(nullptr);
    TReadOnlyMemoryStream stream(full.data(), static_cast<Int64>(len));
    TReader reader(&stream);
    EXPECT_THROW(target.ReadState(&reader), EReadError) << len;
  }
  for (size_t len = 0; len < values.size(); ++len) {
    TReadOnlyMemoryStream stream(values.data(), static_cast<Int64>(len));
    TReader reader(&stream);
    EXPECT_THROW(reader.SkipValue(), EReadError) << len;
  }
}

TEST(Filer, ForgedStreamsAreRefused) {
  struct Case {
    const char* what;
    TBytes bytes;
  };
  TBytes deep(1000, vaList);
  const Case cases[] = {
      {"unknown tag", {0x7E}},
      {"string longer than the stream", {vaString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"binary length over 2 GB", {vaBinary, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"list without end", {vaList, vaInt8, 1}},
      {"nesting without end", deep},
      {"collection item without list", {vaCollection, vaInt8, 1, vaNull}},
  };
  for (const Case& c : cases) {
    TReadOnlyMemoryStream stream(c.bytes);
    TReader reader(&stream);
    try {
      reader.SkipValue();
      ADD_FAILURE() << c.what;
    } catch (const EReadError&) {
    }
  }
  // A property whose name length runs past the end.
  TBytes forgedName{40, 'D', 'a'};
  TReadOnlyMemoryStream stream(forgedName);
  TReader reader(&stream);
  TStore target(nullptr);
  EXPECT_THROW(target.ReadState(&reader), EReadError);
}

// A container that streams the components it owns as its children, and
// records what its children see while they are read.
class TShelf : public TComponent {
  DECLARE_CLASS(TShelf, TComponent)
 public:
  explicit TShelf(TComponent* AOwner) : TComponent(AOwner) {}
  String label;
  std::vector<String> log;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Label", [this](TReader* r) { label = r->ReadString(); }, [this](TWriter* w) { w->WriteString(label); },
        !label.empty());
  }
  void Loaded() override {
    TComponent::Loaded();
    log.push_back("loaded " + Name() + " with " + std::to_string(ComponentCount()) + " components" +
                  (ComponentState().Contains(csUpdating) ? ", updating" : ""));
  }
  void Updated() override {
    TComponent::Updated();
    log.push_back("updated " + Name() + (ComponentState().Contains(csUpdating) ? ", still updating" : ""));
  }
};
IMPLEMENT_CLASS(TShelf)

class TBook : public TComponent {
  DECLARE_CLASS(TBook, TComponent)
 public:
  explicit TBook(TComponent* AOwner) : TComponent(AOwner) {}
  String title;
  TComponent* readerParent = nullptr;
  bool loadedWhileReading = false;
  void ReadState(TReader* Reader) override {
    TComponent::ReadState(Reader);
    readerParent = Reader->Parent();
  }

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Title", [this](TReader* r) { title = r->ReadString(); }, [this](TWriter* w) { w->WriteString(title); }, true);
  }
  void Loaded() override {
    loadedWhileReading = ComponentState().Contains(csReading);
    TComponent::Loaded();
  }
};
IMPLEMENT_CLASS(TBook)

TBytes WriteShelf() {
  TShelf shelf(nullptr);
  shelf.SetName("Shelf1");
  shelf.label = "Fach A";
  for (const char* t : {"Faust", "Woyzeck"}) {
    auto* b = new TBook(&shelf);
    b->SetName(String("Book") + std::to_string(shelf.ComponentCount()));
    b->title = t;
  }
  TBytesStream stream;
  stream.WriteComponent(&shelf);
  return stream.Bytes();
}

TEST(ComponentStreaming, ATreeIsReadIntoAnExistingRoot) {
  RegisterClass(TBook::StaticClass());
  TBytes bytes = WriteShelf();
  TShelf target(nullptr);
  TReadOnlyMemoryStream stream(bytes);
  ASSERT_EQ(stream.ReadComponent(&target), &target);
  EXPECT_EQ(target.Name(), "Shelf1");  // an unnamed root takes the stored name
  EXPECT_EQ(target.label, "Fach A");
  ASSERT_EQ(target.ComponentCount(), 2);
  auto* second = dynamic_cast<TBook*>(target.FindComponent("book2"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->title, "Woyzeck");
  EXPECT_EQ(second->readerParent, &target);
  EXPECT_FALSE(second->loadedWhileReading);
  EXPECT_TRUE((second->ComponentState() * TComponentState{csLoading, csReading}).Empty());
  // Loaded runs once everything is read; the root existed before, so its
  // update ends after that.
  EXPECT_EQ(target.log,
            (std::vector<String>{"loaded Shelf1 with 2 components, updating", "updated Shelf1"}));
  EXPECT_FALSE(target.ComponentState().Contains(csUpdating));
  UnRegisterClass(TBook::StaticClass());
}

TEST(ComponentStreaming, TheSetNameHookAndANewRoot) {
  RegisterClass(TBook::StaticClass());
  RegisterClass(TShelf::StaticClass());
  TBytes bytes = WriteShelf();
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  int tag = 0;
  reader.SetOnSetName(TReader::TSetNameEvent::Function(
      [](TReader*, TComponent* c, String& name) {
        if (dynamic_cast<TBook*>(c)) name = "Copy" + name;
      },
      &tag));
  std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
  ASSERT_TRUE(root->Is<TShelf>());
  EXPECT_EQ(root->Name(), "Shelf1");
  EXPECT_NE(root->FindComponent("CopyBook1"), nullptr);
  // A root the reader made is loaded, not updated.
  EXPECT_EQ(static_cast<TShelf*>(root.get())->log, (std::vector<String>{"loaded Shelf1 with 2 components"}));
  UnRegisterClass(TBook::StaticClass());
  UnRegisterClass(TShelf::StaticClass());
}

// A note that names another component of the form; what it saw when it was loaded.
class TNote : public TComponent {
  DECLARE_CLASS(TNote, TComponent)
 public:
  explicit TNote(TComponent* AOwner) : TComponent(AOwner) {}
  TComponent* target = nullptr;
  String targetName;  // what is written; "" writes the target's name
  int resolved = 0;
  TComponent* targetWhenLoaded = nullptr;
  bool dropScratch = false;
  bool scratchResolved = false;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Target",
        [this](TReader* r) {
          r->ReadReference(this, [this](TComponent* AFound) {
            target = AFound;
            ++resolved;
          });
        },
        [this](TWriter* w) { w->WriteIdent(targetName.empty() ? target->Name() : targetName); },
        target || !targetName.empty());
    // A reference whose requester is gone before the form is read.
    Filer->DefineProperty(
        "Scratch",
        [this](TReader* r) {
          const String name = r->ReadIdent();
          auto scratch = std::make_unique<TStringList>();
          r->AddReferenceFixup(scratch.get(), name, [this](TComponent*) { scratchResolved = true; });
        },
        [](TWriter* w) { w->WriteIdent("Note1"); }, dropScratch);
  }
  void Loaded() override {
    TComponent::Loaded();
    targetWhenLoaded = target;
  }
};
IMPLEMENT_CLASS(TNote)

TEST(ComponentStreaming, AReferenceToAComponentReadLaterIsResolvedBeforeAnyIsLoaded) {
  RegisterClass(TNote::StaticClass());
  TShelf shelf(nullptr);
  shelf.SetName("Shelf1");
  auto* first = new TNote(&shelf);
  first->SetName("Note1");
  auto* second = new TNote(&shelf);
  second->SetName("Note2");
  auto* third = new TNote(&shelf);
  third->SetName("Note3");
  auto* fourth = new TNote(&shelf);
  fourth->SetName("Note4");
  first->target = second;  // read after it
  second->target = &shelf;  // the root itself
  third->targetName = "Nowhere";
  fourth->targetName = "nil";
  fourth->dropScratch = true;
  TBytesStream written;
  written.WriteComponent(&shelf);

  TShelf again(nullptr);
  TReadOnlyMemoryStream stream(written.Bytes());
  ASSERT_EQ(stream.ReadComponent(&again), &again);
  struct Case {
    const char* note;
    TComponent* want;
  };
  const Case cases[] = {
      {"Note1", again.FindComponent("note2")}, {"Note2", &again}, {"Note3", nullptr}, {"Note4", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    auto* note = dynamic_cast<TNote*>(again.FindComponent(c.note));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->resolved, 1) << "once, whether found or not";
    EXPECT_EQ(note->target, c.want);
    EXPECT_EQ(note->targetWhenLoaded, c.want) << "before Loaded";
  }
  EXPECT_NE(cases[0].want, nullptr);
  EXPECT_FALSE(dynamic_cast<TNote*>(again.FindComponent("Note4"))->scratchResolved) << "its requester is gone";

  // Outside a form's reading the name is looked up at once, in the reader's root.
  TNote alone(nullptr);
  alone.target = second;
  TBytesStream props;
  TWriter(&props).WriteProperties(&alone);
  alone.target = nullptr;
  TReadOnlyMemoryStream propsStream(props.Bytes());
  TReader reader(&propsStream);
  reader.SetRoot(&again);
  reader.ReadProperties(&alone);
  EXPECT_EQ(alone.target, again.FindComponent("Note2"));
  EXPECT_EQ(alone.resolved, 1);
  UnRegisterClass(TNote::StaticClass());
}

TEST(ComponentStreaming, ClassesOnlyFromTheRegistry) {
  TBytes bytes = WriteShelf();  // TBook is not registered now
  TShelf target(nullptr);
  TReadOnlyMemoryStream stream(bytes);
  EXPECT_THROW(stream.ReadComponent(&target), EClassNotFound);
  EXPECT_EQ(target.ComponentCount(), 0);
  EXPECT_TRUE((target.ComponentState() * TComponentState{csLoading, csReading, csUpdating}).Empty());
  EXPECT_TRUE(target.log.empty()) << "a failed read loads and updates nothing";

  // A stored class that is no component is refused as well.
  RegisterClass(TStringList::StaticClass());
  TBytesStream forged;
  TWriter w(&forged);
  w.WriteString("TShelf");
  w.WriteString("S");
  w.WriteListEnd();
  w.WriteString("TStringList");
  w.WriteString("X");
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListEnd();
  forged.SetPosition(0);
  TShelf other(nullptr);
  EXPECT_THROW(forged.ReadComponent(&other), EReadError);
  UnRegisterClass(TStringList::StaticClass());

  // The root's class must be the stored one.
  TStore wrong(nullptr);
  TReadOnlyMemoryStream again(bytes);
  EXPECT_THROW(again.ReadComponent(&wrong), EReadError);
}

TEST(ComponentStreaming, TruncatedComponentStreamsAreRefused) {
  RegisterClass(TBook::StaticClass());
  TBytes bytes = WriteShelf();
  for (size_t len = 0; len < bytes.size(); ++len) {
    TShelf target(nullptr);
    TReadOnlyMemoryStream stream(bytes.data(), static_cast<Int64>(len));
    EXPECT_THROW(stream.ReadComponent(&target), EReadError) << len;
  }
  UnRegisterClass(TBook::StaticClass());
}

// Damaged copies of a valid component stream: each is read completely or
// refused with a filer or component error, never read out of bounds.
TEST(ComponentStreaming, MutatedStreamsAreReadOrRefused) {
  RegisterClass(TBook::StaticClass());
  const TBytes valid = WriteShelf();
  std::mt19937 random(20261226);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    TBytes bytes = valid;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<Byte>(random()); break;
        case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<Byte>(random())); break;
      }
      if (bytes.empty()) bytes.push_back(0);
    }
    TShelf target(nullptr);
    TReadOnlyMemoryStream stream(bytes);
    try {
      stream.ReadComponent(&target);
    } catch (const EFilerError&) {
      ++refused;
    } catch (const EComponentError&) {
      ++refused;
    }
    EXPECT_TRUE((target.ComponentState() * TComponentState{csLoading, csReading}).Empty());
  }
  EXPECT_GT(refused, 1000);
  UnRegisterClass(TBook::StaticClass());
}

}  // namespace

// Property names whose length byte equals a value type the reader does not know
// (12, 16, 20 letters ...) still end their list where the list ends.
class TLongNames : public TPersistent {
 public:
  Integer a = 0, b = 0;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "StoredValues", [this](TReader* r) { a = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(a); }, true);
    Filer->DefineProperty(
        "ATwentyLetterNameXYZ", [this](TReader* r) { b = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(b); },
        true);
  }
};

TEST(Filer, PropertyNamesOfAnyLengthRoundTrip) {
  TLongNames source;
  source.a = 64;
  source.b = -3;
  TBytes bytes = Written([&](TWriter& w) { w.WriteProperties(&source); });
  TLongNames target;
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  reader.ReadProperties(&target);
  EXPECT_EQ(target.a, 64);
  EXPECT_EQ(target.b, -3);
  EXPECT_EQ(stream.Position(), stream.Size());
}

namespace {

// Settings an owner keeps in objects of their own: each writes what differs
// from its default, and one of them holds another.
class TFrameSettings : public TPersistent {
 public:
  Integer width = 1;
  String caption;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Width", [this](TReader* r) { width = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(width); },
        width != 1);
    Filer->DefineProperty(
        "Caption", [this](TReader* r) { caption = r->ReadString(); },
        [this](TWriter* w) { w->WriteString(caption); }, !caption.empty());
  }
};

class TPanelSettings : public TPersistent {
 public:
  bool visible = true;
  TFrameSettings frame;

 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Visible", [this](TReader* r) { visible = r->ReadBoolean(); },
        [this](TWriter* w) { w->WriteBoolean(visible); }, !visible);
    DefineNestedProperty(Filer, "Frame", &frame, true);
  }
};

class TPanelOwner : public TComponent {
  DECLARE_CLASS(TPanelOwner, TComponent)
 public:
  explicit TPanelOwner(TComponent* AOwner) : TComponent(AOwner) {}
  TPanelSettings header, footer;
  bool footerStored = true;
  Integer tag = 0;

 protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    DefineNestedProperty(Filer, "Header", &header, true);
    DefineNestedProperty(Filer, "Footer", &footer, footerStored);
    Filer->DefineProperty(
        "Tag", [this](TReader* r) { tag = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(tag); },
        tag != 0);
  }
};
IMPLEMENT_CLASS(TPanelOwner)

// The property names of a component's state, in stream order.
std::vector<String> PropertyNames(const TBytes& ABytes) {
  TReadOnlyMemoryStream stream(ABytes);
  std::vector<String> names;
  while (stream.Position() < stream.Size()) {
    Byte n = 0;
    stream.ReadBuffer(&n, 1);
    if (n == vaNull) break;
    String name(n, '\0');
    stream.ReadBuffer(name.data(), n);
    names.push_back(name);
    TReader(&stream).SkipValue();
  }
  return names;
}

TBytes WriteOwner(TPanelOwner& AOwner) {
  TBytesStream stream;
  TWriter writer(&stream);
  AOwner.WriteState(&writer);
  return stream.Bytes();
}

}  // namespace

TEST(Filer, NestedObjectsAreWrittenByDottedNamesAndReadBackIntoTheirObjects) {
  TPanelOwner source(nullptr);
  EXPECT_EQ(PropertyNames(WriteOwner(source)), std::vector<String>{}) << "defaults are not written";

  source.header.visible = false;
  source.header.frame.width = 3;
  source.footer.frame.caption = "Summe";
  source.tag = 7;
  const TBytes bytes = WriteOwner(source);
  EXPECT_EQ(PropertyNames(bytes),
            (std::vector<String>{"Header.Visible", "Header.Frame.Width", "Footer.Frame.Caption", "Tag"}));

  TPanelOwner target(nullptr);
  TPanelSettings* header = &target.header;
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  target.ReadState(&reader);
  EXPECT_EQ(&target.header, header);
  EXPECT_FALSE(target.header.visible);
  EXPECT_EQ(target.header.frame.width, 3);
  EXPECT_EQ(target.footer.frame.caption, "Summe");
  EXPECT_TRUE(target.footer.visible);
  EXPECT_EQ(target.tag, 7);
  EXPECT_EQ(stream.Position(), stream.Size());

  // An object its owner does not store writes nothing of itself.
  source.footerStored = false;
  EXPECT_EQ(PropertyNames(WriteOwner(source)),
            (std::vector<String>{"Header.Visible", "Header.Frame.Width", "Tag"}));
}

TEST(Filer, UnknownSubPropertiesAreReportedAndSkippedLikeUnknownProperties) {
  const TBytes bytes = Written([](TWriter& w) {
    for (const char* name : {"Header.Bogus", "Header.Frame.Bogus", "Sidebar.Visible", "Header.", "Bogus"})
      w.DefineProperty(name, {}, [](TWriter* v) { v->WriteInteger(1); }, true);
    w.DefineProperty("Header.Frame.Width", {}, [](TWriter* v) { v->WriteInteger(9); }, true);
    w.DefineProperty("Tag", {}, [](TWriter* v) { v->WriteInteger(5); }, true);
    w.WriteListEnd();
    w.WriteListEnd();
  });
  TPanelOwner target(nullptr);
  std::vector<String> unknown;
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  reader.SetOnPropertyNotFound(TReader::TPropertyNotFoundEvent::Function(
      [&](TReader*, TPersistent* AInstance, const String& AName) {
        EXPECT_EQ(AInstance, &target);
        unknown.push_back(AName);
      },
      &unknown));
  target.ReadState(&reader);
  EXPECT_EQ(unknown, (std::vector<String>{"Header.Bogus", "Header.Frame.Bogus", "Sidebar.Visible", "Header.", "Bogus"}));
  EXPECT_EQ(target.header.frame.width, 9);
  EXPECT_EQ(target.tag, 5);
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Filer, ANestedObjectStoredAsAListOfItsPropertiesIsStillRead) {
  const TBytes bytes = Written([](TWriter& w) {
    w.DefineProperty(
        "Header",
        {},
        [](TWriter* v) {
          v->WriteListBegin();
          v->DefineProperty("Visible", {}, [](TWriter* x) { x->WriteBoolean(false); }, true);
          v->DefineProperty("Frame.Width", {}, [](TWriter* x) { x->WriteInteger(4); }, true);
          v->WriteListEnd();
          v->WriteListEnd();
        },
        true);
    w.WriteListEnd();
    w.WriteListEnd();
  });
  TPanelOwner target(nullptr);
  TReadOnlyMemoryStream stream(bytes);
  TReader reader(&stream);
  target.ReadState(&reader);
  EXPECT_FALSE(target.header.visible);
  EXPECT_EQ(target.header.frame.width, 4);
  EXPECT_EQ(stream.Position(), stream.Size());
}
