// The navigator notifier: who is told, in which order, and a navigator that
// leaves or removes another while it is told.
#include "editors/more/kvNavigator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct TRecordingNavigator : IkvNavigatorControl {
  std::string name;
  std::string* log;
  std::function<void()> onRefresh;
  TRecordingNavigator(std::string AName, std::string* ALog) : name(std::move(AName)), log(ALog) {}
  void RefreshNavigatorButtons() override {
    *log += name;
    if (onRefresh) onRefresh();
  }
};

}  // namespace

TEST(NavigatorNotifier, TellsEachAttachedNavigatorOnceInOrder) {
  std::string log;
  TRecordingNavigator a("a", &log), b("b", &log), c("c", &log);
  TkvNavigatorControlNotifier notifier;
  notifier.Notify();
  EXPECT_EQ(log, "");
  notifier.AddNavigator(&a);
  notifier.AddNavigator(&b);
  notifier.AddNavigator(&a);  // already there
  notifier.AddNavigator(nullptr);
  notifier.AddNavigator(&c);
  EXPECT_EQ(notifier.Count(), 3);
  notifier.RefreshNavigators();
  EXPECT_EQ(log, "abc");
  notifier.RemoveNavigator(&b);
  notifier.RemoveNavigator(&b);
  log.clear();
  notifier.Notify();
  EXPECT_EQ(log, "ac");
}

TEST(NavigatorNotifier, ANavigatorChangingTheListWhileToldIsSafe) {
  struct Case {
    const char* what;
    std::function<void(TkvNavigatorControlNotifier&, TRecordingNavigator&, TRecordingNavigator&,
                       TRecordingNavigator&)>
        arrange;
    const char* told;
    int left;
  };
  const Case cases[] = {
      {"the first leaves", [](auto& n, auto& a, auto&, auto&) { a.onRefresh = [&] { n.RemoveNavigator(&a); }; },
       "abc", 2},
      {"the first removes the last", [](auto& n, auto& a, auto&, auto& c) {
         a.onRefresh = [&] { n.RemoveNavigator(&c); };
       }, "ab", 2},
      {"the last removes all", [](auto& n, auto& a, auto& b, auto& c) {
         c.onRefresh = [&] {
           n.RemoveNavigator(&a);
           n.RemoveNavigator(&b);
           n.RemoveNavigator(&c);
         };
       }, "abc", 0},
      {"the first attaches another", [](auto& n, auto& a, auto&, auto&) {
         static std::string other;
         static TRecordingNavigator d("d", &other);
         a.onRefresh = [&] { n.AddNavigator(&d); };
       }, "abc", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string log;
    TRecordingNavigator a("a", &log), b("b", &log), c("c", &log);
    TkvNavigatorControlNotifier notifier;
    for (auto* n : {&a, &b, &c}) notifier.AddNavigator(n);
    k.arrange(notifier, a, b, c);
    notifier.Notify();
    EXPECT_EQ(log, k.told);
    EXPECT_EQ(notifier.Count(), k.left);
  }
}
