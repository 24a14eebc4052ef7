// The grid data controller: its records kept with the form as "Data" and
// applied at Loaded, every prefix and damaged sizes refused without
// crashing, the active relation of its view's level, the detail views it has
// its relations' levels make, and the view's lock around a full update.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/SysUtils.h"

#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// What a form writer or reader is given for "Data".
struct TCapturingFiler : TFiler {
  TCapturingFiler() : TFiler(nullptr) {}
  void DefineProperty(const String&, const TReaderProc&, const TWriterProc&, bool) override {}
  void DefineBinaryProperty(const String& AName, const TStreamProc& AReadData, const TStreamProc& AWriteData,
                            bool AHasData) override {
    names.push_back(AName);
    read = AReadData;
    write = AWriteData;
    hasData = AHasData;
  }
  std::vector<String> names;
  TStreamProc read;
  TStreamProc write;
  bool hasData = false;
};

class TStoredController : public TkvGridDataController {
  DECLARE_CLASS(TStoredController, TkvGridDataController)
 public:
  using TkvGridDataController::TkvGridDataController;
  void Define(TCapturingFiler& AFiler) { DefineProperties(&AFiler); }
};
IMPLEMENT_CLASS(TStoredController)

struct DataFixture : ::testing::Test {
  TComponent owner{nullptr};
  TStoredController source{&owner};

  static void Structure(TkvDataController& AController) {
    AController.AddItem(nullptr);
    AController.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    AController.AddItem(nullptr);
    AController.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
  }
  void SetUp() override {
    Structure(source);
    source.SetRecordCount(3);
    for (int r = 0; r < 3; ++r) {
      source.SetValue(r, 0, Variant("Zeile " + IntToStr(r)));
      source.SetValue(r, 1, Variant(r * 10));
    }
  }
  TBytes Written() {
    TMemoryStream stream;
    TCapturingFiler filer;
    source.Define(filer);
    EXPECT_TRUE(filer.hasData);
    filer.write(&stream);
    const auto* data = static_cast<const Byte*>(stream.Memory());
    return TBytes(data, data + stream.Size());
  }
};

TEST_F(DataFixture, RecordsStoredWithTheFormReturnAtLoaded) {
  const TBytes bytes = Written();
  ASSERT_GE(bytes.size(), 4u);
  std::int32_t size = 0;
  std::memcpy(&size, bytes.data(), 4);
  EXPECT_EQ(size_t(size), bytes.size() - 4);

  TStoredController target(&owner);
  Structure(target);
  TCapturingFiler filer;
  target.Define(filer);
  EXPECT_EQ(filer.names, std::vector<String>{"Data"});
  EXPECT_FALSE(filer.hasData);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), Int64(bytes.size()));
  stream.SetPosition(0);
  filer.read(&stream);
  // Values set while the form loads are overwritten at its end.
  target.SetRecordCount(1);
  EXPECT_EQ(target.GetRecordCount(), 1);
  target.Loaded();
  ASSERT_EQ(target.GetRecordCount(), 3);
  EXPECT_EQ(target.GetValue(2, 0).AsString(), "Zeile 2");
  EXPECT_EQ(target.GetValue(2, 1).AsInteger(), 20);
  // Applied once.
  target.SetRecordCount(0);
  target.Loaded();
  EXPECT_EQ(target.GetRecordCount(), 0);

  TStoredController copy(&owner);
  Structure(copy);
  copy.AssignData(&source);
  EXPECT_EQ(copy.GetRecordCount(), 3);
}

TEST_F(DataFixture, DamagedDataIsRefusedAndLeavesTheControllerEmpty) {
  const TBytes bytes = Written();
  auto attempt = [&](const TBytes& AData) {
    TStoredController target(&owner);
    Structure(target);
    TMemoryStream stream;
    if (!AData.empty()) stream.WriteBuffer(AData.data(), Int64(AData.size()));
    stream.SetPosition(0);
    bool refused = false;
    try {
      TCapturingFiler filer;
      target.Define(filer);
      filer.read(&stream);
      target.Loaded();
    } catch (const EReadError&) {
      refused = true;
    } catch (const Exception&) {
      refused = true;
    }
    return std::make_pair(refused, target.GetRecordCount());
  };
  for (size_t length = 0; length < bytes.size(); ++length) {
    const auto [refused, records] = attempt(TBytes(bytes.begin(), bytes.begin() + Int64(length)));
    EXPECT_TRUE(refused) << length;
    EXPECT_EQ(records, 0) << length;
  }
  for (std::int32_t size : {-1, std::int32_t(0x7fffffff), std::int32_t(bytes.size())}) {
    TBytes damaged = bytes;
    std::memcpy(damaged.data(), &size, 4);
    const auto [refused, records] = attempt(damaged);
    EXPECT_TRUE(refused) << size;
    EXPECT_EQ(records, 0) << size;
  }
  // A mutated record stream never crashes; one refused leaves no records behind.
  for (size_t at = 4; at < bytes.size(); at += 3) {
    TBytes mutated = bytes;
    mutated[at] ^= 0x5a;
    const auto [refused, records] = attempt(mutated);
    if (refused) {
      EXPECT_EQ(records, 0) << at;
    }
  }
}

TkvGridDataController* ControllerOf(TkvCustomGridView* AView) {
  return static_cast<TkvGridDataController*>(AView->DataController());
}

TEST(GridDataController, TheDefaultActiveRelationIsTheFirstVisibleDetailLevels) {
  auto grid = NewGrid();
  TTestView* master = NewView(grid.get());
  TkvGridLevel* top = NewLevel(grid->RootLevel(), master);
  EXPECT_EQ(ControllerOf(master)->GetGridView(), master);
  EXPECT_EQ(ControllerOf(master)->GetDefaultActiveRelationIndex(), -1);
  TkvGridLevel* first = NewLevel(top);
  TkvGridLevel* second = NewLevel(top);
  EXPECT_EQ(ControllerOf(master)->GetDefaultActiveRelationIndex(), 0);
  first->SetVisible(false);
  EXPECT_EQ(ControllerOf(master)->GetDefaultActiveRelationIndex(), 1);
  second->SetVisible(false);
  EXPECT_EQ(ControllerOf(master)->GetDefaultActiveRelationIndex(), -1);
}

TEST(GridDataController, ADetailLinkIsTheViewTheRelationsLevelMakes) {
  auto grid = NewGrid();
  TTestView* master = NewView(grid.get());
  TkvGridLevel* top = NewLevel(grid->RootLevel(), master);
  TTestView* pattern = NewView(grid.get());
  TkvGridLevel* detail = NewLevel(top, pattern);
  std::unique_ptr<TObject> link(ControllerOf(master)->CreateDetailLinkObject(detail->DataRelation(), 0));
  auto* clone = dynamic_cast<TTestView*>(link.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->PatternView(), pattern);
  EXPECT_EQ(ControllerOf(master)->GetLinkObjectDataController(clone), clone->DataController());
  EXPECT_EQ(clone->GetMasterView(), master);
}

TEST(GridDataController, AFullUpdateLocksTheView) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  ControllerOf(view)->BeginUpdateAll();
  EXPECT_TRUE(view->IsUpdateLocked());
  EXPECT_EQ(grid->Changes().LockCount(), 1);
  ControllerOf(view)->EndUpdateAll();
  EXPECT_FALSE(view->IsUpdateLocked());
  EXPECT_EQ(grid->Changes().LockCount(), 0);
}

}  // namespace
