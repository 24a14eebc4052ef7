// The main window's metadata command on an embedded database: the wait window
// while the catalogue is read, the save dialog and its proposal of the last
// file per alias, the file read back (scaled numbers, a trigger for several
// events), and an error while reading that leaves no wait window behind.
#include "app/fmMain.h"

#include "app/uCommonLib.h"
#include "platform/db/RecordingDriver.h"
#include "tests/app/MainWindowDbFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// What the file holds, read back element by element as it was written.
struct TFileModel {
  struct Field {
    String name;
    int type, subType, length, scale;
  };
  struct Table {
    String name;
    std::vector<Field> fields;
    int indexCount = 0;
  };
  String tag;
  std::vector<String> generators;
  std::vector<Table> tables;
  std::vector<std::pair<String, String>> procedures;  // name, source
  std::vector<std::pair<String, String>> triggers;    // name, source
  int statements = -1;
  int privileges = -1;
};

class TFileReader {
 public:
  explicit TFileReader(String bytes) : fBytes(std::move(bytes)) {}
  TFileModel Read() {
    TFileModel m;
    m.tag = Text();
    for (int n = Int(); n > 0; --n) {
      m.generators.push_back(Text());
      Text();
    }
    for (int n = Int(); n > 0; --n) {
      TFileModel::Table t;
      t.name = Text();
      for (int f = Int(); f > 0; --f) {
        TFileModel::Field field;
        field.name = Text();
        field.type = Small();
        field.subType = Small();
        field.length = Small();
        field.scale = Small();
        Flag();
        Text();
        Text();
        Small();
        Text();
        t.fields.push_back(field);
      }
      for (int i = Int(); i > 0; --i, ++t.indexCount) {
        Text(), Text(), Text();
        Flag(), Flag(), Flag(), Flag();
        Text(), Text(), Text();
      }
      m.tables.push_back(t);
    }
    for (int n = Int(); n > 0; --n) {
      const String name = Text();
      m.procedures.emplace_back(name, Text());
    }
    for (int n = Int(); n > 0; --n) {
      const String name = Text();
      Text();
      Small(), Small();
      m.triggers.emplace_back(name, Text());
      Flag();
    }
    m.statements = Int();
    m.privileges = Int();
    for (int n = m.privileges; n > 0; --n) {
      Text();
      Small();
      Text();
      Flag();
      Text();
      Small();
      Text();
    }
    EXPECT_EQ(fAt, fBytes.size()) << "bytes after the privileges";
    return m;
  }

 private:
  unsigned Byte1() {
    if (fAt >= fBytes.size()) throw std::runtime_error("the file ends early");
    return static_cast<unsigned char>(fBytes[fAt++]);
  }
  int Small() {
    const unsigned lo = Byte1();
    return static_cast<int16_t>(lo | (Byte1() << 8));
  }
  int Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte1()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  bool Flag() { return Byte1() != 0; }
  String Text() {
    const unsigned n = static_cast<uint16_t>(Small());
    String s;
    for (unsigned i = 1; i < n; ++i) s += static_cast<char>(Byte1());
    EXPECT_EQ(Byte1(), 0u);
    return s;
  }
  String fBytes;
  size_t fAt = 0;
};

class MetadataCommandTest : public MainWindowTest {
 protected:
  void TearDown() override {
    delete form;
    form = nullptr;
    if (!savedAliasFiles.empty()) Session().SetAliasFiles(savedAliasFiles);
    MainWindowTest::TearDown();
  }
  // A fresh embedded database made by the script, known as the aliases LAGER and ANDERE.
  void CreateDatabase(std::initializer_list<const char*> script) {
    path = MainWindowTest::CreateDatabase("meta.fdb", script);
    std::ofstream aliases(folder.File("aliases.ini"));
    aliases << "[LAGER]\nDRIVER=INTRBASE\nSERVER NAME=" << path << "\n"
            << "[ANDERE]\nDRIVER=INTRBASE\nSERVER NAME=" << path << "\n";
    aliases.close();
    savedAliasFiles = Session().AliasFiles();
    Session().SetAliasFiles({folder.File("aliases.ini")});
  }
  // Runs the command, noting the name the save dialog proposes.
  void Run() {
    form->SaveDialog->SetOnShow(
        TNotifyEvent::Function([this](TObject*) { proposed = form->SaveDialog->FileName(); }, this));
    form->mDMetadatenClick(form->mDMetadaten);
  }

  String path;
  std::vector<String> savedAliasFiles;
  String proposed;
};

}  // namespace

TEST_F(MetadataCommandTest, WritesTheFileThroughTheSaveDialogAndRemembersIt) {
  CreateDatabase({"create generator GEN_A",
                  "create table T (ID integer not null primary key, A numeric(10,2), B decimal(12,2))",
                  "create procedure P (X numeric(10,2)) returns (Y decimal(12,2)) as begin Y = X; suspend; end",
                  "create trigger T_BIU for T before insert or update as begin new.A = 0; end"});
  form->OpenDatabase("LAGER", "");
  ASSERT_TRUE(form->Database->Connected());
  EXPECT_TRUE(form->tsGenerator->TabVisible()) << "the open reads the generators";
  presenter.ClearRequests();
  String waitCaption, waitText;
  form->quGetDB->SetBeforeOpen(TDataSetNotifyEvent::Function(
      [&](TDataSet*) {
        if (WaitWindow() && waitCaption.empty()) {
          waitCaption = WaitWindow()->Caption();
          waitText = WaitMessageLabel()->Caption();
        }
      },
      this));
  const String file = folder.File("lager.Dat");
  presenter.Answer(mrOk, folder.File("lager"));  // the default extension is added
  Run();
  EXPECT_EQ(waitCaption, "Metadaten erstellen");
  EXPECT_EQ(waitText, "Die Metadaten werden gelesen. Bitte warten");
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_FALSE(form->quGetDB->Active());
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Kind, "SaveDialog");
  EXPECT_EQ(presenter.Requests()[0].Caption, "Metadaten speichern");
  EXPECT_EQ(presenter.Requests()[0].Text, "Metadaten|*.Dat");
  EXPECT_EQ(proposed, "") << "nothing remembered yet";

  ASSERT_TRUE(FileExists(file));
  const TFileModel m = TFileReader(ReadFile(file)).Read();
  EXPECT_EQ(m.tag, "DBUPDAT23");
  EXPECT_EQ(m.generators, std::vector<String>{"GEN_A"});
  ASSERT_EQ(m.tables.size(), 1u);
  ASSERT_EQ(m.tables[0].fields.size(), 3u);
  // NUMERIC and DECIMAL both in 64 bits with two places, told apart by the sub type.
  EXPECT_EQ(m.tables[0].fields[1].type, 16);
  EXPECT_EQ(m.tables[0].fields[1].subType, 1);
  EXPECT_EQ(m.tables[0].fields[1].scale, 2);
  EXPECT_EQ(m.tables[0].fields[2].type, 16);
  EXPECT_EQ(m.tables[0].fields[2].subType, 2);
  EXPECT_EQ(m.tables[0].indexCount, 1);
  ASSERT_EQ(m.procedures.size(), 1u);
  EXPECT_EQ(m.procedures[0].second.substr(0, m.procedures[0].second.find("AS")),
            "create procedure P (X NUMERIC(10,2))\r\n returns (Y DECIMAL(12,2))\r\n");
  ASSERT_EQ(m.triggers.size(), 1u);
  EXPECT_EQ(m.triggers[0].second,
            "CREATE TRIGGER T_BIU FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 0\r\nas begin new.A = 0; end");
  EXPECT_EQ(m.statements, 0);

  // The next run proposes that file for the same alias and replaces it.
  std::ofstream(file, std::ios::binary) << "old";
  presenter.Answer(mrOk, file);
  Run();
  EXPECT_EQ(proposed, file);
  EXPECT_EQ(TFileReader(ReadFile(file)).Read().tag, "DBUPDAT23");

  // Another alias has no file yet; Cancel writes and remembers nothing.
  form->OpenDatabase("ANDERE", "");
  ASSERT_TRUE(form->Database->Connected());
  Run();
  EXPECT_EQ(proposed, "");
  EXPECT_EQ(ReadSetting("MetaDataFileNames", "ANDERE", "-"), "-");
  EXPECT_EQ(ReadSetting("MetaDataFileNames", "LAGER", ""), file);
}

TEST_F(MetadataCommandTest, AFileWhoseFolderIsGoneIsNotProposed) {
  CreateDatabase({"create table T (ID integer)"});
  form->OpenDatabase("", path);
  ASSERT_TRUE(form->Database->Connected());
  const String gone = folder.File("weg/alt.Dat");
  WriteSetting("MetaDataFileNames", "", gone);
  Run();
  EXPECT_EQ(proposed, "");
  // A database opened by its path keeps its file under the empty key.
  const String file = folder.File("pfad.Dat");
  presenter.Answer(mrOk, file);
  Run();
  EXPECT_EQ(proposed, "");
  EXPECT_TRUE(FileExists(file));
  Run();
  EXPECT_EQ(proposed, file);

  // A file that cannot be made is an error for the caller; nothing is remembered.
  presenter.Answer(mrOk, gone);
  EXPECT_ANY_THROW(Run());
  EXPECT_FALSE(FileExists(gone));
  EXPECT_EQ(ReadSetting("MetaDataFileNames", "", ""), file);
}

TEST_F(MetadataCommandTest, AnErrorWhileReadingHidesTheWaitWindowAndReachesTheCaller) {
  TRecordingDriver driver("METAFAIL");
  RegisterDbDriver(&driver);
  driver.AddFailure("RDB$GENERATORS", "no permission for SELECT access to TABLE RDB$GENERATORS", -551);
  form->Database->SetDatabaseName("_DataBase_");
  form->Database->SetDriverName("METAFAIL");
  form->Database->SetLoginPrompt(false);
  form->Database->Open();
  try {
    Run();
    ADD_FAILURE() << "the error was swallowed";
  } catch (const std::exception& e) {
    EXPECT_NE(String(e.what()).find("no permission"), String::npos) << e.what();
  }
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_FALSE(form->quGetDB->Active());
  EXPECT_TRUE(presenter.Requests().empty()) << "no save dialog after a failed reading";
  form->Database->Close();
  UnregisterDbDriver(&driver);
}
