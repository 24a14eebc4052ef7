// String tables by id and resource strings by record, and the localiser that
// every read passes.
#include "platform/rtl/StrTables.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Ids far from the program's own tables, so that these tests share nothing with them.
constexpr int kFirst = 900100;
constexpr std::array<const char*, 3> kTable = {"One", "Two", "Three"};
constexpr std::array<const char*, 2> kNext = {"Four", "Five"};

TResStringRec sGreeting = "Hello";
TResStringRec sFarewell = "Goodbye";

void RegisterTestTables() {
  RegisterStringTable(kFirst, kTable);
  RegisterStringTable(kFirst + 3, kNext);
}

class Translation : public TStringLocalizer {
 public:
  String LocalizeStr(int Ident, const String& Text) override {
    Seen.emplace_back(Ident, Text);
    auto it = ById.find(Ident);
    return it == ById.end() ? Text : it->second;
  }
  String LocalizeResString(TResStringRec* Rec, const String& Text) override {
    return Rec == &sGreeting ? String("Hallo") : Text;
  }
  std::map<int, String> ById;
  std::vector<std::pair<int, String>> Seen;
};

// Installs a localiser for one test and always takes it out again.
class LocalizerScope {
 public:
  explicit LocalizerScope(TStringLocalizer* Localizer) : fPrevious(SetStringLocalizer(Localizer)) {}
  ~LocalizerScope() { SetStringLocalizer(fPrevious); }
  LocalizerScope(const LocalizerScope&) = delete;
  LocalizerScope& operator=(const LocalizerScope&) = delete;

 private:
  TStringLocalizer* fPrevious;
};

}  // namespace

TEST(StrTables, ReadsByIdAcrossAdjacentTables) {
  RegisterTestTables();
  struct Case { int ident; const char* text; };
  for (Case c : {Case{kFirst - 1, ""}, Case{kFirst, "One"}, Case{kFirst + 2, "Three"}, Case{kFirst + 3, "Four"},
                 Case{kFirst + 4, "Five"}, Case{kFirst + 5, ""}})
    EXPECT_EQ(LoadStr(c.ident), c.text) << c.ident;
}

TEST(StrTables, RegisteringAgainIsHarmlessAndAnOverlapIsRefused) {
  RegisterTestTables();
  RegisterTestTables();
  EXPECT_EQ(LoadStr(kFirst + 1), "Two");
  constexpr std::array<const char*, 2> other = {"x", "y"};
  EXPECT_THROW(RegisterStringTable(kFirst, other), EListError);      // same first id, other texts
  EXPECT_THROW(RegisterStringTable(kFirst + 2, other), EListError);  // inside the first table
  EXPECT_THROW(RegisterStringTable(kFirst - 1, other), EListError);  // reaches into it from below
  EXPECT_EQ(LoadStr(kFirst + 2), "Three");
  EXPECT_EQ(LoadStr(kFirst - 1), "");
}

TEST(StrTables, NoLocalizerByDefault) {
  EXPECT_EQ(StringLocalizer(), nullptr);
  EXPECT_EQ(LoadResString(&sGreeting), "Hello");
  EXPECT_EQ(LoadResString(nullptr), "");
}

TEST(StrTables, EveryReadPassesTheLocalizerUntilItIsRemoved) {
  RegisterTestTables();
  Translation german;
  german.ById[kFirst] = "Eins";
  german.ById[kFirst + 5] = "Sechs";  // a translation may fill an id no table has
  {
    LocalizerScope scope(&german);
    EXPECT_EQ(StringLocalizer(), &german);
    EXPECT_EQ(LoadStr(kFirst), "Eins");
    EXPECT_EQ(LoadStr(kFirst + 1), "Two");  // untranslated entries keep their text
    EXPECT_EQ(LoadStr(kFirst + 5), "Sechs");
    EXPECT_EQ(LoadResString(&sGreeting), "Hallo");
    EXPECT_EQ(LoadResString(&sFarewell), "Goodbye");
    const std::vector<std::pair<int, String>> seen = {{kFirst, "One"}, {kFirst + 1, "Two"}, {kFirst + 5, ""}};
    EXPECT_EQ(german.Seen, seen);
  }
  EXPECT_EQ(StringLocalizer(), nullptr);
  EXPECT_EQ(LoadStr(kFirst), "One");
  EXPECT_EQ(LoadResString(&sGreeting), "Hello");
}
