// Streams: positions past the end, read and write errors, copying, file modes.
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <sys/stat.h>

namespace {

TEST(MemoryStream, PositionsPastTheEnd) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.Seek(10, soBeginning), 10);
  char buf[4] = {};
  EXPECT_EQ(s.Read(buf, 4), 0);  // nothing there yet
  EXPECT_EQ(s.Size(), 3);
  s.WriteBuffer("x", 1);  // fills the gap with zeros
  EXPECT_EQ(s.Size(), 11);
  const auto* mem = static_cast<const char*>(s.Memory());
  EXPECT_EQ(String(mem, 11), String("abc\0\0\0\0\0\0\0x", 11));
  EXPECT_EQ(s.Seek(-1, soEnd), 10);
  EXPECT_EQ(s.Seek(-20, soCurrent), -10);
  EXPECT_EQ(s.Read(buf, 1), 0);  // negative positions read and write nothing
  EXPECT_EQ(s.Write("y", 1), 0);
  s.SetSize(2);
  EXPECT_EQ(s.Size(), 2);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(Stream, BufferErrors) {
  TMemoryStream m;
  m.WriteBuffer("12", 2);
  m.SetPosition(0);
  char buf[8];
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  };
  std::vector<Byte> data{1, 2, 3};
  TReadOnlyMemoryStream ro(data);
  const Case cases[] = {
      {"short read", [&] { m.ReadBuffer(buf, 3); }, "Stream read error"},
      {"negative count", [&] { m.ReadBuffer(buf, -1); }, "Stream read error"},
      {"read-only write", [&] { ro.WriteBuffer("x", 1); }, "Stream write error"},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.what;
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);  // at the end now
  EXPECT_THROW(ro.WriteBuffer("x", 1), EWriteError);
  EXPECT_THROW(ro.SetSize(0), EStreamError);
  m.SetPosition(0);
  m.ReadBuffer(buf, 0);  // nothing asked, nothing raised
  ro.ReadBuffer(buf, 3);
  EXPECT_EQ(buf[2], 3);
}

TEST(Stream, CopyFromWholeAndPart) {
  TStringStream src("Hallo Welt");
  src.SetPosition(6);
  TMemoryStream dst;
  EXPECT_EQ(dst.CopyFrom(&src, 0), 10);  // 0 = the whole stream from its start
  TStringStream part;
  src.SetPosition(6);
  EXPECT_EQ(part.CopyFrom(&src, 4), 4);
  EXPECT_EQ(part.DataString(), "Welt");
  src.SetPosition(8);
  EXPECT_THROW(part.CopyFrom(&src, 4), EReadError);
  EXPECT_EQ(dst.Size(), 10);
}

TEST(Stream, BytesAndStringStreams) {
  TBytesStream b(TBytes{9, 8, 7});
  EXPECT_EQ(b.Position(), 0);
  b.Seek(0, soEnd);
  b.WriteBuffer("\x06", 1);
  EXPECT_EQ(b.Bytes(), (TBytes{9, 8, 7, 6}));
  TStringStream s("abc");
  s.Seek(0, soEnd);
  s.WriteString("dé");
  EXPECT_EQ(s.DataString(), "abcdé");
  s.SetPosition(1);
  EXPECT_EQ(s.ReadString(2), "bc");
  EXPECT_EQ(s.ReadString(100), "dé");
}

TEST(FileStream, ModesAndErrors) {
  String dir = MakeTestDir("filestream_");
  String path = dir + "data.bin";
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer("abcdef", 6);
    EXPECT_EQ(f.Size(), 6);
    f.SetSize(4);
    EXPECT_EQ(f.Size(), 4);
  }
  {
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4);
    EXPECT_EQ(String(buf), "abcd");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream f(path, fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBuffer("Z", 1);
  }
  TMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(String(static_cast<const char*>(m.Memory()), 5), "abcdZ");
  m.SaveToFile(path + ".copy");
  TMemoryStream copy;
  copy.LoadFromFile(path + ".copy");
  EXPECT_EQ(copy.Size(), 5);

  try {
    TFileStream f(dir + "missing.bin", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(String(e.what()), "Cannot open file \"" + dir + "missing.bin\". No such file or directory");
  }
  try {
    TFileStream f(dir + "no/such/dir.bin", fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(String(e.what()), "Cannot create file \"" + dir + "no/such/dir.bin\". No such file or directory");
  }
  EXPECT_THROW(TFileStream(dir, fmOpenRead), EFOpenError);
}

}  // namespace
