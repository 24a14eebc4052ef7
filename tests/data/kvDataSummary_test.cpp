// Summaries of the data controller: the accumulation rules, integer sums that
// do not overflow, the default formats and the texts of footers and group rows.
#include "data/kvData.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/ExactFooterTable.h"

namespace {

class TColumn : public TComponent {
 public:
  explicit TColumn(const String& AName) : TComponent(nullptr) { SetName(AName); }
};

struct SummaryFixture : ::testing::Test {
  TComponent owner{nullptr};
  TkvDataController controller{&owner};
  TColumn group{"Group"}, value{"Value"};
  TkvDataSummary* summary = controller.Summary();
  TFormatSettings saved = FormatSettings();

  void SetUp() override {
    FormatSettings().DecimalSeparator = '.';
    FormatSettings().ThousandSeparator = ',';
  }
  void TearDown() override { FormatSettings() = saved; }

  void Setup(TkvValueTypeClass AType, const std::vector<std::pair<Variant, Variant>>& rows) {
    controller.AddItem(&group);
    controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    controller.AddItem(&value);
    controller.SetValueTypeClass(1, AType);
    controller.BeginUpdate();
    controller.SetRecordCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      controller.SetValue(static_cast<int>(r), 0, rows[r].first);
      controller.SetValue(static_cast<int>(r), 1, rows[r].second);
    }
    controller.EndUpdate();
  }
  TkvDataSummaryItem* Footer(TkvSummaryKind kind, const String& format = "") {
    return summary->FooterSummaryItems()->AddItem(&value, spFooter, kind, format);
  }
  String FooterText(int index) {
    String text;
    summary->GetFooterSummaryText(index, text);
    return text;
  }
};

}  // namespace

TEST_F(SummaryFixture, NullRulesOfEveryKind) {
  struct Case {
    std::vector<Variant> values;
    bool nullIgnore;
    TkvSummaryKind kind;
    Variant expected;
  };
  const Variant null = Variant::Null();
  const Case cases[] = {
      {{1, null, 3}, false, skSum, 4},
      {{1, null, 3}, false, skCount, 3},
      {{1, null, 3}, false, skAverage, 4.0 / 3},
      {{1, null, 3}, true, skSum, 4},
      {{1, null, 3}, true, skCount, 2},
      {{1, null, 3}, true, skAverage, 2.0},
      {{null, null}, false, skSum, 0},
      {{null, null}, true, skSum, null},
      {{null, null}, true, skCount, 0},
      {{null, 5, 2}, false, skMin, 2},
      {{null, 5, 2}, false, skMax, 5},
      {{null, null}, false, skMin, null},
      {{}, false, skSum, null},
      {{}, false, skCount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " ignore " << c.nullIgnore << " n "
                                      << c.values.size());
    TComponent o(nullptr);
    TkvDataController dc(&o);
    TColumn column("Value");
    dc.AddItem(&column);
    dc.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    dc.BeginUpdate();
    dc.SetRecordCount(static_cast<int>(c.values.size()));
    for (size_t r = 0; r < c.values.size(); ++r) dc.SetValue(static_cast<int>(r), 0, c.values[r]);
    dc.EndUpdate();
    if (c.nullIgnore) dc.Summary()->SetOptions({soNullIgnore});
    dc.Summary()->FooterSummaryItems()->AddItem(&column, spFooter, c.kind, "");
    const Variant result = dc.Summary()->GetFooterSummaryValue(0);
    if (VarIsNull(c.expected)) {
      EXPECT_TRUE(VarIsNull(result));
    } else {
      ASSERT_FALSE(VarIsNull(result));
      EXPECT_DOUBLE_EQ(result.AsDouble(), c.expected.AsDouble());
    }
  }
}

TEST_F(SummaryFixture, IntegerSumsWidenInsteadOfWrapping) {
  const Integer big = std::numeric_limits<Integer>::max();
  Setup(TkvIntegerValueType::StaticClass(), {{"a", big}, {"a", big}, {"a", 1}});
  Footer(skSum);
  Footer(skAverage);
  Variant sum = summary->GetFooterSummaryValue(0);
  EXPECT_EQ(VarType(sum), varInt64);
  EXPECT_EQ(sum.AsInt64(), 2 * static_cast<Int64>(big) + 1);
  EXPECT_DOUBLE_EQ(summary->GetFooterSummaryValue(1).AsDouble(), (2.0 * big + 1) / 3);

  // Beyond 64 bits the sum goes on as BCD, every digit kept.
  TComponent o(nullptr);
  TkvDataController dc(&o);
  TColumn column("Big");
  dc.AddItem(&column);
  dc.SetValueTypeClass(0, TkvLargeIntValueType::StaticClass());
  dc.BeginUpdate();
  dc.SetRecordCount(2);
  dc.SetValue(0, 0, std::numeric_limits<Int64>::max());
  dc.SetValue(1, 0, std::numeric_limits<Int64>::max());
  dc.EndUpdate();
  dc.Summary()->FooterSummaryItems()->AddItem(&column, spFooter, skSum, "");
  sum = dc.Summary()->GetFooterSummaryValue(0);
  EXPECT_EQ(VarType(sum), VarFMTBcd());
  EXPECT_EQ(VarToStr(sum), "18446744073709551614");
}

// The footers of the data controller over the rows of ExactFooterTable.h,
// with two columns of mixed kinds, against the values worked out by hand:
// sums past the 64-bit range, averages and extremes keep every digit under
// their formats, the default formats stay those of the values' columns (an
// average's those of a real number), and counts stay integers.
TEST_F(SummaryFixture, SummariesOfExactColumnsKeepEveryDigit) {
  FormatSettings().CurrencyString = "€";
  FormatSettings().CurrencyFormat = 3;
  FormatSettings().CurrencyDecimals = 2;
  TColumn big("BIG"), numeric("N4"), decimal("D2"), real("F"), doubleFirst("DOUBLEFIRST"), bcdFirst("BCDFIRST");
  TColumn* columns[] = {&big, &numeric, &decimal, &real, &doubleFirst, &bcdFirst};
  const TkvValueTypeClass types[] = {TkvLargeIntValueType::StaticClass(), TkvFMTBcdValueType::StaticClass(),
                                     TkvFMTBcdValueType::StaticClass(),   TkvFloatValueType::StaticClass(),
                                     TkvVariantValueType::StaticClass(),  TkvVariantValueType::StaticClass()};
  for (int i = 0; i < 6; ++i) {
    controller.AddItem(columns[i]);
    controller.SetValueTypeClass(i, types[i]);
  }
  const Variant mixed[2][3] = {{0.5, StrToBcd("0.25"), StrToBcd("0.125")}, {StrToBcd("0.1"), 0.2, StrToBcd("0.3")}};
  controller.BeginUpdate();
  controller.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) {
    const TExactFooterRow& row = kExactFooterRows[r];
    controller.SetValue(r, 0, StrToInt64(row.Big));
    controller.SetValue(r, 1, StrToBcd(row.Numeric));
    controller.SetValue(r, 2, StrToBcd(row.Decimal));
    controller.SetValue(r, 3, row.Double ? Variant(StrToFloat(row.Double)) : Variant::Null());
    controller.SetValue(r, 4, mixed[0][r]);
    controller.SetValue(r, 5, mixed[1][r]);
  }
  controller.EndUpdate();
  struct Case {
    int Column;
    TkvSummaryKind Kind;
    const char* Format;
    const char* Text;
    const char* Value;  // the value's type and text, nullptr when not checked
  } cases[] = {
      // 2 * 9223372036854775807 - 5; its third.
      {0, skSum, "", "18446744073709551609.00", "FMTBcd 18446744073709551609"},
      {0, skSum, "#,##0", "18,446,744,073,709,551,609", nullptr},
      {0, skAverage, "", "AVG=6148914691236517203.00", "FMTBcd 6148914691236517203"},
      {0, skAverage, "0.0000", "6148914691236517203.0000", nullptr},
      {0, skMin, "", "MIN=-5.00", "Int64 -5"},
      {0, skMax, "", "MAX=9223372036854775807.00", "Int64 9223372036854775807"},
      {0, skCount, "", "3", "Integer 3"},
      // 2 * 922337203685477.5807 - 0.0001; its third, 614891469123651.72043333…
      {1, skSum, "", "1,844,674,407,370,955.16 €", "FMTBcd 1844674407370955.1613"},
      {1, skSum, "0.0000", "1844674407370955.1613", nullptr},
      {1, skAverage, "", "AVG=614891469123651.72", nullptr},
      {1, skAverage, "0.0000000000", "614891469123651.7204333333", nullptr},
      {1, skMin, "0.0000", "-0.0001", "FMTBcd -0.0001"},
      {1, skMax, "", "MAX=922,337,203,685,477.58 €", "FMTBcd 922337203685477.5807"},
      // 2 * 92233720368547758.07 + 0.01; its third.
      {2, skSum, "", "184,467,440,737,095,516.15 €", "FMTBcd 184467440737095516.15"},
      {2, skAverage, "0.00", "61489146912365172.05", "FMTBcd 61489146912365172.05"},
      {2, skMax, "0.00", "92233720368547758.07", nullptr},
      // Doubles: the Null counts as a zero in the average and the count.
      {3, skSum, "", "0.30", nullptr},
      {3, skAverage, "0.000", "0.100", nullptr},
      {3, skCount, "", "3", "Integer 3"},
      // A double first keeps the road of doubles; BCD first adds the double as BCD.
      {4, skSum, "0.000", "0.875", "Double 0.875"},
      {4, skMin, "0.000", "0.125", nullptr},
      {5, skSum, "0.0000000000000000000", "0.6000000000000000000", "FMTBcd 0.6"},
      {5, skAverage, "0.0000000000000000000", "0.2000000000000000000", "FMTBcd 0.2"},
      {5, skMax, "0.0", "0.3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << columns[c.Column]->Name() << " kind " << static_cast<int>(c.Kind) << " \""
                                      << c.Format << "\"");
    summary->FooterSummaryItems()->Clear();
    summary->FooterSummaryItems()->AddItem(columns[c.Column], spFooter, c.Kind, c.Format);
    EXPECT_EQ(FooterText(0), c.Text);
    if (c.Value) {
      const Variant v = summary->GetFooterSummaryValue(0);
      EXPECT_EQ(VarTypeAsText(VarType(v)) + " " + VarToStr(v), c.Value);
    }
  }
  // Without the Null, the double column's average and count.
  summary->SetOptions({soNullIgnore});
  summary->FooterSummaryItems()->Clear();
  summary->FooterSummaryItems()->AddItem(&real, spFooter, skAverage, "0.000");
  summary->FooterSummaryItems()->AddItem(&real, spFooter, skCount, "");
  EXPECT_EQ(FooterText(0), "0.150");
  EXPECT_EQ(FooterText(1), "2");
}

TEST_F(SummaryFixture, DefaultFormatsOfTheFooter) {
  FormatSettings().CurrencyString = "$";
  FormatSettings().CurrencyDecimals = 2;
  FormatSettings().CurrencyFormat = 0;
  FormatSettings().ThousandSeparator = ',';
  FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(CurrencyDisplayFormat(), "$,0.00");
  String format;
  summary->FooterSummaryItems()->GetDefaultFormat(1, skSum, true, format);
  EXPECT_EQ(format, "$,0.00;-$,0.00");
  summary->FooterSummaryItems()->GetDefaultFormat(1, skMin, true, format);
  EXPECT_EQ(format, "MIN=$,0.00;MIN=-$,0.00");
  summary->FooterSummaryItems()->GetDefaultFormat(0, skSum, false, format);
  EXPECT_EQ(format, "SUM=0.00;SUM=-0.00");
  summary->FooterSummaryItems()->GetDefaultFormat(2, skSum, true, format);
  EXPECT_EQ(format, "");
  summary->FooterSummaryItems()->GetDefaultFormat(0, skCount, true, format);
  EXPECT_EQ(format, "0");
  FormatSettings().CurrencyString = "E.U";
  FormatSettings().CurrencyFormat = 3;
  FormatSettings().CurrencyDecimals = 0;
  EXPECT_EQ(CurrencyDisplayFormat(), ",0. E'.'U");

  FormatSettings().CurrencyString = "$";
  FormatSettings().CurrencyFormat = 0;
  FormatSettings().CurrencyDecimals = 2;
  Setup(TkvCurrencyValueType::StaticClass(),
        {{"a", Currency::FromDouble(1000.25)}, {"a", Currency::FromDouble(234.25)}});
  Footer(skSum);
  Footer(skAverage);
  Footer(skCount);
  Footer(skMax, "Top 0");
  EXPECT_EQ(VarType(summary->GetFooterSummaryValue(0)), varCurrency);
  EXPECT_EQ(FooterText(0), "$1,234.50");
  EXPECT_EQ(FooterText(1), "AVG=617.25");  // an average is a real number, not a currency
  EXPECT_EQ(FooterText(2), "2");
  EXPECT_EQ(FooterText(3), "Top 1000");
  // The text event has the last word.
  summary->FooterSummaryItems()->GetItem(2)->SetOnGetText(TkvDataSummaryItemGetTextEvent::Function(
      [](TkvDataSummaryItem*, const Variant& v, bool footer, String& text) {
        text = (footer ? "F" : "G") + VarToStr(v);
      },
      this));
  EXPECT_EQ(FooterText(2), "F2");
}

TEST_F(SummaryFixture, GroupRowsShowTheirSummaries) {
  Setup(TkvIntegerValueType::StaticClass(), {{"A", 2}, {"B", 7}, {"A", 3}, {"A", 5}});
  TkvDataGroupSummaryItems* items = summary->DefaultGroupSummaryItems();
  items->AddItem(&value, spGroup, skSum, "");
  items->AddItem(&value, spGroup, skCount, "");
  items->AddItem(&value, spFooter, skMax, "");
  controller.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(controller.GetRowCount(), 2);
  String text;
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "(SUM=10.00, COUNT=3)");
  summary->GetGroupSummaryText(1, text);
  EXPECT_EQ(text, "(SUM=7.00, COUNT=1)");
  summary->GetGroupFooterSummaryText(0, 0, 2, text);
  EXPECT_EQ(text, "MAX=5.00");
  summary->GetGroupFooterSummaryText(0, 0, 0, text);
  EXPECT_EQ(text, "10.00");
  items->SetSeparator(";");
  items->SetBeginText("[");
  items->SetEndText("]");
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "[SUM=10.00; COUNT=3]");

  // A summary group linked to the grouping item replaces the default items.
  TkvDataSummaryGroup* own = summary->SummaryGroups()->Add();
  own->GetLinks()->Add()->SetItemLink(&group);
  own->SummaryItems()->AddItem(nullptr, spGroup, skCount, "");
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "(COUNT=3)");
  summary->SetOptions({soNullIgnore});
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "(COUNT=0)");  // a field-less count has only Null values

  // Removing the item clears the summary items on it.
  summary->SetOptions({});
  controller.Groups()->ClearGrouping();
  controller.RemoveItem(&value);
  EXPECT_EQ(items->GetItem(0)->Field(), nullptr);
}

TEST_F(SummaryFixture, DateSummaries) {
  Setup(TkvDateTimeValueType::StaticClass(),
        {{"A", VarFromDateTime(EncodeDate(2026, 12, 1))}, {"A", VarFromDateTime(EncodeDate(2026, 12, 3))}});
  summary->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skMin, "");
  Footer(skSum);
  Footer(skAverage);
  controller.Groups()->ChangeGrouping(0, 0);
  String text;
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "(MIN=" + DateToStr(EncodeDate(2026, 12, 1)) + ")");
  const Variant average = summary->GetFooterSummaryValue(1);
  EXPECT_EQ(VarType(average), varDate);
  EXPECT_EQ(VarToDateTime(average), EncodeDate(2026, 12, 2));
  EXPECT_EQ(FooterText(1), "AVG=" + DateToStr(EncodeDate(2026, 12, 2)));
  // A date sum in the footer has no format: only the date text.
  const TDateTime sum = VarToDateTime(summary->GetFooterSummaryValue(0));
  EXPECT_EQ(FooterText(0), DateToStr(sum));
}

TEST_F(SummaryFixture, FooterFollowsTheFilterAndColumnSettings) {
  Setup(TkvIntegerValueType::StaticClass(), {{"A", 2}, {"B", 7}, {"A", 3}});
  TkvDataFooterSummaryItems* footer = summary->FooterSummaryItems();
  footer->SetItemKind(1, spFooter, skSum);
  ASSERT_EQ(footer->Count(), 1);
  EXPECT_EQ(footer->GetItemKind(1, spFooter), skSum);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 12);
  controller.Filter()->AddItem(nullptr, &group, coEqual, "A", "A");
  controller.Filter()->SetActive(true);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 5);
  int after = 0;
  summary->SetOnAfterSummary(TkvAfterSummaryEvent::Function([&after](TkvDataSummary*) { ++after; }, this));
  controller.Filter()->SetActive(false);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 12);
  EXPECT_EQ(after, 1);
  // Setting the kind back to none with no format frees the item.
  footer->SetItemKind(1, spFooter, skNone);
  EXPECT_EQ(footer->Count(), 0);
  footer->SetItemFormat(1, spFooter, "");
  EXPECT_EQ(footer->Count(), 0);
}

TEST_F(SummaryFixture, SortedFlagAndSelectionOptionsExcludeEachOther) {
  Setup(TkvIntegerValueType::StaticClass(), {{"A", 1}});
  TkvDataGroupSummaryItems* items = summary->DefaultGroupSummaryItems();
  TkvDataSummaryItem* first = items->AddItem(&value, spGroup, skSum, "");
  TkvDataSummaryItem* second = items->AddItem(&value, spGroup, skMax, "");
  first->SetSorted(true);
  second->SetSorted(true);
  EXPECT_FALSE(first->Sorted());
  EXPECT_TRUE(second->Sorted());
  EXPECT_EQ(items->GetSortedItem(), second);

  summary->SetOptions({soMultipleSelectedRecords});
  summary->SetOptions({soMultipleSelectedRecords, soSelectedRecords});
  EXPECT_EQ(summary->Options(), TkvSummaryOptions({soSelectedRecords}));
  summary->SetOptions({soMultipleSelectedRecords, soSelectedRecords});
  EXPECT_EQ(summary->Options(), TkvSummaryOptions({soMultipleSelectedRecords}));
}

TEST_F(SummaryFixture, SelectedRecordsOnly) {
  Setup(TkvIntegerValueType::StaticClass(), {{"A", 1}, {"A", 10}, {"A", 100}});
  Footer(skSum);
  controller.ChangeFocusedRowIndex(1);
  summary->SetOptions({soSelectedRecords});
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 10);  // single selection: the focused record
  controller.ChangeFocusedRowIndex(2);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 100) << "the focus moved: its record counts";
  controller.ChangeFocusedRowIndex(0);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 1);
  controller.ChangeFocusedRowIndex(1);
  controller.SetMultiSelect(true);
  controller.SelectRow(2, true);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 110);
  controller.SelectRow(1, false);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 100);
  summary->SetOptions({});
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 111);
}

TEST_F(SummaryFixture, SortingBySummaryReportsASortingChange) {
  Setup(TkvIntegerValueType::StaticClass(), {{"A", 1}, {"B", 10}});
  TkvDataSummaryItem* item = Footer(skSum);
  int changes = 0;
  controller.SetOnSortingChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &owner));
  item->SetSorted(true);
  EXPECT_EQ(changes, 1);
  item->SetSorted(true);
  EXPECT_EQ(changes, 1) << "no change, no report";
  item->SetSorted(false);
  EXPECT_EQ(changes, 2);
}

TEST_F(SummaryFixture, KindsThatDoNotFitTextGiveAnEmptyFooterAndBlockNothing) {
  Setup(TkvStringValueType::StaticClass(), {{"A", "Birne"}, {"A", "apfel"}, {"B", Variant::Null()}});
  for (TkvSummaryKind kind : {skSum, skMin, skMax, skAverage}) {
    SCOPED_TRACE(static_cast<int>(kind));
    summary->FooterSummaryItems()->Clear();
    EXPECT_NO_THROW(Footer(kind));
    String text;
    EXPECT_NO_THROW(summary->GetFooterSummaryText(0, text));
    EXPECT_EQ(text, "");
    // Later changes recalculate without raising.
    EXPECT_NO_THROW(controller.SetValue(0, 1, Variant("Zitrone")));
    EXPECT_NO_THROW(controller.SetValue(0, 1, Variant("Birne")));
  }
  summary->FooterSummaryItems()->Clear();
  Footer(skCount);
  EXPECT_EQ(FooterText(0), "3") << "a count fits any values (Null among them without soNullIgnore)";
}

// A float column is summed from the records' bytes; a handler that only
// looks on sends the same records through the record by record road. Both
// give the same value of the same type, whatever the Nulls, the order, the
// filter, the groups and the selection.
TEST_F(SummaryFixture, AFloatColumnSumsAsTheRecordByRecordRoadDoes) {
  const Variant null = Variant::Null();
  struct Case {
    const char* name;
    std::vector<Variant> values;
    bool nullIgnore;
    int lateRecord = -1;  // written after all the others
  };
  // Records over several chunks of the store, with Nulls here and there.
  std::vector<Variant> many;
  for (int r = 0; r < 20000; ++r) many.push_back(r % 3001 == 7 ? null : Variant(r * 0.37 - 1000));
  const Case cases[] = {
      {"values", {0.1, 0.2, 0.3, 1e16, -1e16, 2.5}, false},
      {"a Null in the middle", {1.5, null, 3.25}, false},
      {"a Null first", {null, 1.5, 3.25}, false},
      {"Nulls first, ignored", {null, 1.5, 3.25}, true},
      {"only Nulls", {null, null}, false},
      {"nothing", {}, false},
      {"many", many, false},
      {"many, Nulls ignored", many, true},
      {"many, one written last", many, false, 12345},
  };
  const TkvSummaryKind kinds[] = {skSum, skAverage, skMin, skMax, skCount};
  for (const Case& c : cases)
    for (int shape = 0; shape < 4; ++shape) {
      SCOPED_TRACE(::testing::Message() << c.name << ", shape " << shape);
      TComponent o(nullptr);
      TkvDataController dc(&o);
      TColumn key("Key"), column("Value");
      dc.AddItem(&key);
      dc.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
      dc.AddItem(&column);
      dc.SetValueTypeClass(1, TkvFloatValueType::StaticClass());
      dc.BeginUpdate();
      dc.SetRecordCount(static_cast<int>(c.values.size()));
      const auto write = [&](size_t r) {
        dc.SetValue(static_cast<int>(r), 0, Variant(static_cast<int>((r * 7) % 3)));
        dc.SetValue(static_cast<int>(r), 1, c.values[r]);
      };
      for (size_t r = 0; r < c.values.size(); ++r)
        if (static_cast<int>(r) != c.lateRecord) write(r);
      if (c.lateRecord >= 0) write(static_cast<size_t>(c.lateRecord));
      dc.EndUpdate();
      if (c.nullIgnore) dc.Summary()->SetOptions({soNullIgnore});
      // 1: sorted backwards; 2: a record filtered out; 3: only selected records.
      if (shape == 1) dc.ChangeSorting(0, soDescending);
      if (shape == 2 && !c.values.empty()) {
        dc.Filter()->AddItem(nullptr, &key, coNotEqual, 1, "1");
        dc.Filter()->SetActive(true);
      }
      if (shape == 3 && c.values.size() > 1) {
        dc.Summary()->SetOptions(c.nullIgnore ? TkvSummaryOptions{soNullIgnore, soSelectedRecords}
                                              : TkvSummaryOptions{soSelectedRecords});
        dc.SetMultiSelect(true);
        dc.SelectRow(0, true);
        dc.SelectRow(static_cast<int>(c.values.size()) - 1, true);
      }
      TkvDataFooterSummaryItems* items = dc.Summary()->FooterSummaryItems();
      for (TkvSummaryKind kind : kinds) items->AddItem(&column, spFooter, kind, "");
      std::vector<Variant> fast;
      for (int i = 0; i < items->Count(); ++i) fast.push_back(dc.Summary()->GetFooterSummaryValue(i));
      items->SetOnSummary(TkvSummaryEvent::Function(
          [](TkvDataSummaryItems*, const TkvSummaryEventArguments&, TkvSummaryEventOutArguments&) {}, &fast));
      dc.Summary()->Calculate();
      for (int i = 0; i < items->Count(); ++i) {
        const Variant slow = dc.Summary()->GetFooterSummaryValue(i);
        EXPECT_EQ(VarType(fast[static_cast<size_t>(i)]), VarType(slow)) << "kind " << static_cast<int>(kinds[i]);
        EXPECT_TRUE(VarSameValue(fast[static_cast<size_t>(i)], slow))
            << "kind " << static_cast<int>(kinds[i]) << ": " << VarToStr(fast[static_cast<size_t>(i)]) << " against "
            << VarToStr(slow);
      }
    }
}

TEST_F(SummaryFixture, AFloatColumnsGroupsSumTheirOwnRecords) {
  Setup(TkvFloatValueType::StaticClass(), {{"A", 0.5}, {"B", 7.25}, {"A", Variant::Null()}, {"A", 2.0}});
  TkvDataGroupSummaryItems* items = summary->DefaultGroupSummaryItems();
  items->AddItem(&value, spGroup, skSum, "");
  items->AddItem(&value, spGroup, skCount, "");
  controller.Groups()->ChangeGrouping(0, 0);
  String text;
  summary->GetGroupSummaryText(0, text);
  EXPECT_EQ(text, "(SUM=2.50, COUNT=3)");
  summary->GetGroupSummaryText(1, text);
  EXPECT_EQ(text, "(SUM=7.25, COUNT=1)");
}
