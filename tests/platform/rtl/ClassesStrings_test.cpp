// String lists: sorting, duplicates, name=value lines, delimited text, Text, change events.
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

std::vector<String> Lines(const TStrings& list) {
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

void Fill(TStrings& list, std::initializer_list<const char*> items) {
  for (const char* s : items) list.Add(s);
}

TEST(StringList, SortedAddUsesTheLocaleCollation) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  Fill(list, {"b", "Äpfel", "apfel", "Zebra", "ärger", "a"});
  EXPECT_EQ(Lines(list), (std::vector<String>{"a", "apfel", "Äpfel", "ärger", "b", "Zebra"}));
  int index = -1;
  EXPECT_TRUE(list.Find("ÄPFEL", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find("c", index));
  EXPECT_EQ(index, 5);
}

TEST(StringList, DuplicatesOnASortedList) {
  struct Case {
    TDuplicates duplicates;
    bool caseSensitive;
    int count;
    int raised;
  };
  const Case cases[] = {
      {dupIgnore, false, 2, 0},
      {dupAccept, false, 4, 0},
      {dupError, false, 2, 2},
      {dupIgnore, true, 3, 0},
      {dupError, true, 3, 1},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetCaseSensitive(c.caseSensitive);
    list.SetDuplicates(c.duplicates);
    int raised = 0;
    for (const char* s : {"b", "a", "a", "A"}) {
      try {
        list.Add(s);
      } catch (const EStringListError& e) {
        ++raised;
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
      }
    }
    EXPECT_EQ(list.Count(), c.count) << c.duplicates << c.caseSensitive;
    EXPECT_EQ(raised, c.raised) << c.duplicates << c.caseSensitive;
    EXPECT_EQ(list[list.Count() - 1], "b");
  }
  // dupIgnore answers with the index of the line already there
  TStringList list;
  list.SetSorted(true);
  list.Add("x");
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add("X"), 1);
}

TEST(StringList, ChangingCaseSensitivityResortsASortedList) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  Fill(list, {"b", "B", "a", "A"});
  list.SetCaseSensitive(true);
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(AnsiCompareStr(list[i - 1], list[i]), 0);
  int index = -1;
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(list[index], "B");
  EXPECT_FALSE(list.Find("c", index));
}

TEST(StringList, SortedListRefusesPositionalChanges) {
  TStringList list;
  list.SetSorted(true);
  list.Add("x");
  EXPECT_THROW(list.Insert(0, "a"), EStringListError);
  EXPECT_THROW(list.SetStrings(0, "a"), EStringListError);
}

TEST(StringList, IndexOfIsCaseInsensitiveUnlessCaseSensitive) {
  TStringList list;
  Fill(list, {"Alpha", "Über", "gamma"});
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  EXPECT_EQ(list.IndexOf("über"), 1);
  EXPECT_EQ(list.IndexOf("delta"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ALPHA"), -1);
  EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  Fill(list, {"Host=alpha", "noseparator", "host=beta", "Port=3050", "Empty="});
  EXPECT_EQ(list.Values("HOST"), "alpha");  // first match, case-insensitive
  EXPECT_EQ(list.IndexOfName("host"), 0);
  EXPECT_EQ(list.Names(0), "Host");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.ValueFromIndex(3), "3050");
  EXPECT_EQ(list.Values("Empty"), "");
  EXPECT_EQ(list.IndexOfName("Empty"), 4);
  EXPECT_EQ(list.Values("missing"), "");

  list.SetValues("port", "3051");
  EXPECT_EQ(list[3], "port=3051");
  list.SetValues("User", "sysdba");
  EXPECT_EQ(list[5], "User=sysdba");
  list.SetValues("HOST", "");  // deletes the first match only
  EXPECT_EQ(list.Values("host"), "beta");
  EXPECT_EQ(list.Count(), 5);
  list.SetValues("absent", "");
  EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, CommaTextRoundTrips) {
  struct Case {
    std::vector<String> items;
    String text;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"with blank", "x"}, "\"with blank\",x"},
      {{"a,b", "say \"hi\""}, "\"a,b\",\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},
      {{""}, "\"\""},
      {{}, ""},
      {{"Müller", "Straße 1"}, "Müller,\"Straße 1\""},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const String& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Lines(back), c.items) << c.text;
  }
}

TEST(StringList, CommaTextParsesBlanksAsSeparators) {
  const std::pair<String, std::vector<String>> cases[] = {
      {"a b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"unterminated", {"unterminated"}},
      {"\"a\"b", {"a", "b"}},
  };
  for (const auto& [text, expected] : cases) {
    TStringList list;
    list.SetCommaText(text);
    EXPECT_EQ(Lines(list), expected) << text;
  }
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  Fill(list, {"a;b", "it's", "plain", "x,y"});
  EXPECT_EQ(list.DelimitedText(), "'a;b';'it''s';plain;x,y");
  TStringList back;
  back.SetDelimiter(';');
  back.SetQuoteChar('\'');
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_TRUE(back.Equals(&list));
}

TEST(StringList, TextEndsEveryLineWithCrLfAndSplitsOnAnyLineEnd) {
  TStringList list;
  Fill(list, {"eins", "", "drei"});
  EXPECT_EQ(list.Text(), "eins\r\n\r\ndrei\r\n");
  const std::pair<String, std::vector<String>> cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"", {}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& [text, expected] : cases) {
    list.SetText(text);
    EXPECT_EQ(Lines(list), expected);
  }
}

TEST(StringList, CustomSortIsStableAndSurvivesAnInconsistentCompare) {
  TStringList list;
  Fill(list, {"b1", "a1", "b2", "a2", "b3"});
  list.CustomSort([](TStringList* l, int i, int j) { return l->Strings(i)[0] - l->Strings(j)[0]; });
  EXPECT_EQ(Lines(list), (std::vector<String>{"a1", "a2", "b1", "b2", "b3"}));
  for (int n = 0; n < 50; ++n) list.Add(std::to_string(n));
  list.CustomSort([](TStringList*, int, int) { return -1; });
  EXPECT_EQ(list.Count(), 55);
}

TEST(StringList, ObjectsTravelWithTheirLines) {
  TObject one, two;
  TStringList list;
  list.AddObject("b", &one);
  list.AddObject("a", &two);
  list.Sort();
  EXPECT_EQ(list.Objects(0), &two);
  list.Exchange(0, 1);
  EXPECT_EQ(list.Objects(0), &one);
  list.Move(0, 1);
  EXPECT_EQ(list.Objects(1), &one);
  EXPECT_EQ(list.IndexOfObject(&one), 1);
  TStringList copy;
  copy.Assign(&list);
  EXPECT_EQ(copy.Objects(1), &one);
  EXPECT_TRUE(copy.Equals(&list));
}

TEST(StringList, IndexErrors) {
  TStringList list;
  list.Add("x");
  try {
    list.Strings(1);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(list.Delete(-1), EStringListError);
  EXPECT_THROW(list.Insert(2, "y"), EStringListError);
  EXPECT_THROW(list.Objects(5), EStringListError);
}

TEST(StringList, ChangeEventsAreHeldByUpdates) {
  TStringList list;
  int changes = 0, changings = 0;
  int tag = 0;
  list.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &tag));
  list.SetOnChanging(TNotifyEvent::Function([&](TObject*) { ++changings; }, &tag));
  list.Add("a");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changings, 1);
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.SetText("x\ny\nz");
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changings, 2);
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.UpdateCount(), 0);
}

// A TStrings that keeps its lines elsewhere, as a control's item list does.
class TItemStrings : public TStrings {
 public:
  std::vector<String> items;
  void Clear() override { items.clear(); }
  void Delete(int i) override { items.erase(items.begin() + i); }
  void Insert(int i, const String& s) override { items.insert(items.begin() + i, s); }

 protected:
  String Get(int i) const override { return items.at(static_cast<size_t>(i)); }
  int GetCount() const override { return static_cast<int>(items.size()); }
};

TEST(Strings, AnOverridingListGetsTheWholeInterface) {
  TItemStrings items;
  items.SetCommaText("a,\"b c\",d=e");
  EXPECT_EQ(items.items, (std::vector<String>{"a", "b c", "d=e"}));
  EXPECT_EQ(items.Values("D"), "e");
  items.SetStrings(0, "z");  // Put through Delete + Insert
  EXPECT_EQ(items.items[0], "z");
  items.Move(0, 2);
  EXPECT_EQ(items.Text(), "b c\r\nd=e\r\nz\r\n");
  TStringList list;
  list.Assign(&items);
  EXPECT_TRUE(list.Equals(&items));
  EXPECT_THROW(items.Assign(nullptr), EConvertError);
}

TEST(StringList, AssignFromAnUnrelatedClassRaises) {
  TStringList list;
  TPersistent other;
  try {
    list.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TStringList");
  }
  try {
    list.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a nil to a TStringList");
  }
}

TEST(StringList, StreamsAndFilesCarryUtf8WithCrLf) {
  TStringList list;
  Fill(list, {"Größe", "zwei"});
  TMemoryStream stream;
  list.SaveToStream(&stream);
  EXPECT_EQ(stream.Size(), static_cast<Int64>(String("Größe\r\nzwei\r\n").size()));
  String path = MakeTestDir("strings_") + "strings_test.txt";
  list.SaveToFile(path);
  TStringList back;
  back.LoadFromFile(path);
  EXPECT_TRUE(back.Equals(&list));

  TStringStream bom("\xEF\xBB\xBF" "eins\nzwei");
  back.LoadFromStream(&bom);
  EXPECT_EQ(Lines(back), (std::vector<String>{"eins", "zwei"}));
  EXPECT_THROW(back.LoadFromFile(path + ".missing"), EFOpenError);
}

}  // namespace
