// The grid data controller: its records kept with the form as "Data" and
// applied at Loaded, every prefix and damaged sizes refused without
// crashing, the active relation of its view's level, the detail views it has
// its relations' levels make, the view's lock around a full update and the
// navigator's questions; the display text of a value, as the item's editor
// shows it; the data binding of an item: its value type, stored only when
// not the default, its defaults, filter and copies.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvEditDataRegisteredRepositoryItems.h"
#include "grid/kvGridTableRows.h"
#include "grid/kvGridTableView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

#include "tests/grid/GridTestTableViews.h"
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
  EXPECT_EQ(filer.names, (std::vector<String>{"Filter.Criteria", "Data"}));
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

TEST(GridDataController, TheNavigatorsRowQuestionsGoToTheViewsController) {
  auto grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  NewLevel(grid->RootLevel(), view);
  view->AddTestItem("First");
  auto* data = ControllerOf(view);
  EXPECT_TRUE(data->IsAtFirstRow()) << "no rows";
  EXPECT_TRUE(data->IsAtLastRow());
  data->SetRecordCount(3);
  view->TableController()->SetFocusedRecordIndex(0);
  EXPECT_TRUE(data->IsAtFirstRow());
  EXPECT_FALSE(data->IsAtLastRow());
  view->TableController()->SetFocusedRecordIndex(1);
  EXPECT_FALSE(data->IsAtFirstRow());
  // The last record cannot be focused: the middle one is the last there is.
  view->SetOnCanFocusRecord(TkvGridAllowRecordOperationEvent::Function(
      [](TkvCustomGridTableView*, TkvCustomGridRecord* ARecord, bool& AAllow) {
        if (ARecord && ARecord->Index() == 2) AAllow = false;
      },
      view));
  EXPECT_TRUE(data->IsAtLastRow());
  EXPECT_FALSE(data->IsEOF()) << "the controller's own answer differs";
  EXPECT_EQ(view->AtLastRecord(), data->IsAtLastRow()) << "the view's navigator asks the data controller";
  EXPECT_EQ(data->GetItemDataBindingClass(), TkvGridItemDataBinding::StaticClass());
  EXPECT_EQ(data->GetItemDefaultValuesProviderClass(), TkvGridDefaultValuesProvider::StaticClass());
}

struct BindingFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* first = nullptr;
  TTestItem* second = nullptr;
  void SetUp() override {
    NewLevel(grid->RootLevel(), view);
    first = view->AddTestItem("First");
    second = view->AddTestItem("Second");
  }
};

TEST_F(BindingFixture, TheValueTypeIsStoredOnlyWhenItIsNotTheDefault) {
  TkvGridItemDataBinding* binding = first->DataBinding();
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->GetDefaultValueTypeClass(), TkvStringValueType::StaticClass());
  struct Case {
    const char* set;
    TkvValueTypeClass cls;
    const char* reads;
    bool stored;
  } cases[] = {
      {"String", TkvStringValueType::StaticClass(), "String", false},
      {"Integer", TkvIntegerValueType::StaticClass(), "Integer", true},
      {"DateTime", TkvDateTimeValueType::StaticClass(), "DateTime", true},
      {"string", nullptr, "", true},  // names are compared as they stand
      {"Unbekannt", nullptr, "", true},
      {"String", TkvStringValueType::StaticClass(), "String", false},
  };
  for (const Case& c : cases) {
    binding->SetValueType(c.set);
    EXPECT_EQ(binding->GetValueTypeClass(), c.cls) << c.set;
    EXPECT_EQ(view->DataController()->GetItemValueTypeClass(0), c.cls) << c.set;
    EXPECT_EQ(binding->ValueType(), c.reads) << c.set;
    EXPECT_EQ(binding->IsValueTypeStored(), c.stored) << c.set;
  }
  EXPECT_EQ(binding->GetDefaultWidth(), 64);
  EXPECT_EQ(second->DataBinding()->GetDefaultWidth(), 64);
  String text = "x";
  binding->GetBindingText(text);
  EXPECT_EQ(text, "");
  binding->GetDefaultCaption(text = "x");
  EXPECT_EQ(text, "");
}

TEST_F(BindingFixture, TheDefaultsComeFromTheFieldAndTheItemsHandler) {
  TkvGridItemDataBinding* binding = first->DataBinding();
  TkvGridDefaultValuesProvider* provider = binding->DefaultValuesProvider();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->ClassType(), TkvGridDefaultValuesProvider::StaticClass());
  IkvEditDefaultValuesProvider* handed = nullptr;
  binding->ProvideDefaultValues(nullptr, handed);
  EXPECT_EQ(handed, provider);

  EXPECT_FALSE(provider->HasOwnDisplayFormat(false));
  view->DataController()->SetDisplayTextStored(0, true);
  EXPECT_TRUE(provider->HasOwnDisplayFormat(false)) << "the field keeps its texts";
  view->DataController()->SetDisplayTextStored(0, false);
  first->SetOnGetDataText(TkvGridGetDataTextEvent::Function([](TkvCustomGridTableItem*, int, String&) {}, view));
  EXPECT_TRUE(provider->HasOwnDisplayFormat(true)) << "the item answers its texts";
  EXPECT_FALSE(second->DataBinding()->DefaultValuesProvider()->HasOwnDisplayFormat(false));

  // Each value type's registered repository item gives an item without
  // properties its editor.
  for (TkvValueTypeClass cls : std::vector<TkvValueTypeClass>{TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass(),
                                TkvBooleanValueType::StaticClass(), TkvDateTimeValueType::StaticClass()}) {
    binding->SetValueTypeClass(cls);
    EXPECT_EQ(binding->GetDefaultRepositoryItem(), GetDataRegisteredRepositoryItems()->GetItem(cls)) << cls->TypeName();
    EXPECT_NE(binding->GetDefaultRepositoryItem(), nullptr) << cls->TypeName();
  }
}

TEST_F(BindingFixture, FilteringAndCopyingABinding) {
  TkvGridItemDataBinding* binding = second->DataBinding();
  EXPECT_EQ(binding->GetFilterCriteria(), view->DataController()->Filter());
  EXPECT_FALSE(binding->IsFiltered());
  view->DataController()->Filter()->AddItem(nullptr, first, coEqual, Variant(1), "1");
  view->DataController()->Filter()->AddItem(nullptr, second, coEqual, Variant(2), "2");
  view->DataController()->Filter()->AddItem(nullptr, second, coEqual, Variant(3), "3");
  ASSERT_TRUE(binding->IsFiltered());
  EXPECT_EQ(binding->GetFilterCriteriaItem()->Value().AsInteger(), 2) << "the first condition of the item";
  binding->SetFiltered(true);
  EXPECT_TRUE(binding->IsFiltered()) << "True does nothing";
  binding->SetFiltered(false);
  EXPECT_FALSE(binding->IsFiltered()) << "every condition of the item goes";
  EXPECT_TRUE(first->DataBinding()->IsFiltered()) << "the other item's stays";

  TObject attached;
  first->DataBinding()->SetData(&attached);
  first->DataBinding()->SetValueTypeClass(TkvIntegerValueType::StaticClass());
  binding->Assign(first->DataBinding());
  EXPECT_EQ(binding->Data(), &attached);
  EXPECT_EQ(binding->GetValueTypeClass(), TkvIntegerValueType::StaticClass());
  TStringList other;
  EXPECT_THROW(binding->Assign(&other), EConvertError);
  EXPECT_EQ(binding->GetValueTypeClass(), TkvIntegerValueType::StaticClass());
}

// Currency properties whose display is the same focused or not: the grid
// asks them for the text of the value.
class TSteadyCurrencyProperties : public TkvCurrencyEditProperties {
  DECLARE_CLASS(TSteadyCurrencyProperties, TkvCurrencyEditProperties)
 public:
  using TkvCurrencyEditProperties::TkvCurrencyEditProperties;
  bool IsEditFormatFocusDependent() override { return false; }
};
IMPLEMENT_CLASS(TSteadyCurrencyProperties)

// A table view with an amount and a date column and three records.
struct DisplayTextFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TkvGridTableView* view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridColumn* amount = view->CreateColumn();
  TkvGridColumn* date = view->CreateColumn();
  TkvCustomDataController* data = view->DataController();

  void SetUp() override {
    NewLevel(grid->RootLevel(), view);
    amount->DataBinding()->SetValueTypeClass(TkvFloatValueType::StaticClass());
    date->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
    data->SetRecordCount(3);
    const double amounts[] = {1234.5, 7, 0.25};
    const TDateTime dates[] = {EncodeDate(2026, 3, 15) + 0.25, EncodeDate(2026, 3, 2), EncodeDate(2026, 5, 9)};
    for (int r = 0; r < 3; ++r) {
      data->SetValue(r, 0, Variant(amounts[r]));
      data->SetValue(r, 1, VarFromDateTime(dates[r]));
    }
  }
  void Format(TkvCustomEditPropertiesClass AClass) {
    amount->SetPropertiesClass(AClass);
    static_cast<TkvCustomTextEditProperties*>(amount->Properties())->SetDisplayFormat("0.00 'EUR'");
  }
};

// The grid data controller's text of a value is the text the item's editor
// shows for it: the properties' display text (their display format) when it
// does not depend on the focus, else the controller's own text, which the
// editor is handed to show. OnGetDataText sees that text; filter lists take it.
TEST_F(DisplayTextFixture, TheTextOfAValueIsTheTextItsEditorShows) {
  Format(TSteadyCurrencyProperties::StaticClass());
  EXPECT_EQ(data->GetDisplayText(0, 0), "1234,50 EUR") << "the display format reaches the text";
  EXPECT_EQ(data->GetDisplayText(2, 0), "0,25 EUR");
  EXPECT_EQ(data->GetFilterDisplayText(1, 0), "7,00 EUR") << "the filter's value lists show it";

  Format(TkvCurrencyEditProperties::StaticClass());
  ASSERT_TRUE(amount->Properties()->IsEditFormatFocusDependent());
  EXPECT_EQ(data->GetDisplayText(0, 0), VarToStr(data->GetValue(0, 0))) << "focus dependent: the controller's text";
  String shown = "?";
  EXPECT_FALSE(view->TableViewData()->GetItemDisplayText(0, 0, 0, false, shown));
  EXPECT_TRUE(shown.empty()) << "the view data supplies no text then";

  Format(TSteadyCurrencyProperties::StaticClass());
  std::vector<String> seen;
  amount->SetOnGetDataText(TkvGridGetDataTextEvent::Function(
      [&seen](TkvCustomGridTableItem*, int ARecordIndex, String& AText) {
        seen.push_back(AText);
        if (ARecordIndex == 1) AText = "sieben";
      },
      view));
  EXPECT_EQ(data->GetDisplayText(0, 0), "1234,50 EUR");
  EXPECT_EQ(data->GetDisplayText(1, 0), "sieben");
  EXPECT_EQ(seen, (std::vector<String>{"1234,50 EUR", "7,00 EUR"})) << "the event sees the properties' text";
  amount->SetOnGetDataText(TkvGridGetDataTextEvent());

  // Properties chosen by record: the record's own.
  TkvCurrencyEditProperties plain(nullptr);
  amount->SetOnGetProperties(TkvGridGetPropertiesEvent::Function(
      [&plain](TkvCustomGridTableItem*, TkvCustomGridRecord* ARecord, TkvCustomEditProperties*& AProperties) {
        if (ARecord && ARecord->Index() == 2) AProperties = &plain;
      },
      view));
  EXPECT_EQ(data->GetDisplayText(0, 0), "1234,50 EUR");
  EXPECT_EQ(data->GetDisplayText(2, 0), VarToStr(data->GetValue(2, 0))) << "the record's focus-dependent properties";
  amount->SetOnGetProperties(TkvGridGetPropertiesEvent());
}

// Grouped by month, a group row shows the caption of its month; the records
// of the date item keep their own text.
TEST_F(DisplayTextFixture, ADateGroupedByMonthCaptionsItsGroupsAndKeepsItsRecordsText) {
  view->DateTimeHandling()->SetMonthFormat("mmmm yyyy");
  date->SetDateTimeGrouping(dtgByMonth);
  date->SetGroupIndex(0);
  data->DataControllerInfo()->ExpandAll();
  TkvCustomGridTableViewData* viewData = view->TableViewData();
  ASSERT_EQ(viewData->RecordCount(), 5);
  String texts;
  for (int i = 0; i < viewData->RecordCount(); ++i) {
    String text;
    viewData->GetRecord(i)->GetDisplayText(1, text);
    texts += (texts.empty() ? "" : " | ") + text;
  }
  const auto day = [&](int ARecord) { return VarToStr(data->GetValue(ARecord, 1)); };
  EXPECT_EQ(texts, FormatDateTime("mmmm yyyy", EncodeDate(2026, 3, 1)) + " | " + day(1) + " | " + day(0) + " | " +
                       FormatDateTime("mmmm yyyy", EncodeDate(2026, 5, 1)) + " | " + day(2));
  EXPECT_EQ(data->GetDisplayText(0, 1), day(0)) << "a record's text is not its group's caption";
}

}  // namespace
