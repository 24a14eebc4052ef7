// The printing system's events: delivery in the order of registration, to the
// subscribers of the event's class only, a handled event going no further, a
// raising subscriber reported to the application while the others still
// receive the event, and each subscriber's stages and handlers.
#include "printing/base/qzPSEvnt.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<String> gLog;

class TRecorder : public TqzEventSubscriber {
  DECLARE_CLASS(TRecorder, TqzEventSubscriber)
 public:
  TRecorder(String name, std::initializer_list<TClass> classes) : TqzEventSubscriber(classes), Name(std::move(name)) {}
  String Name;
  bool Handle = false, Raise = false;
  std::function<void()> Also;

 protected:
  void ReceiveEvent(TqzEvent* Event) override {
    EXPECT_EQ(ActiveEvent(), Event);
    gLog.push_back(Name);
    if (Also) Also();
    if (Raise) throw EInvalidOperation(Name + " fails");
    if (Handle) Event->SetHandled(true);
  }
};
IMPLEMENT_CLASS(TRecorder)

class TBuildOnlyEvent : public TqzPSBuildEvent {
  DECLARE_CLASS(TBuildOnlyEvent, TqzPSBuildEvent)
 public:
  using TqzPSBuildEvent::TqzPSBuildEvent;
};
IMPLEMENT_CLASS(TBuildOnlyEvent)

// The application's handler for the tests: it notes the message.
class EventTest : public testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    Application->SetOnException(TExceptionEvent::Function(
        [](TObject*, const Exception& e) { gLog.push_back("error: " + e.Message()); }, this));
  }
  void TearDown() override { Application->SetOnException(TExceptionEvent()); }
};

void Send(TqzEvent* e) {
  TqzEvent* event = e;
  ProcessPSEvent(event);
  EXPECT_EQ(event, nullptr);
}

}  // namespace

TEST_F(EventTest, EventsGoToTheSubscribersOfTheirClassInTheOrderTheyRegistered) {
  TRecorder a("a", {TqzComponentPrinterEvent::StaticClass()});
  TRecorder b("b", {TqzSMStyleListChangedEvent::StaticClass()});
  TRecorder c("c", {TqzPSBuildEvent::StaticClass(), TqzSMStyleListChangedEvent::StaticClass()});
  Send(new TqzPSBuildEvent(nullptr, nullptr, 50, qzStageProgress));
  Send(new TqzSMStyleListChangedEvent(nullptr));
  Send(new TqzPSPrintEvent(nullptr, nullptr, 1, 3, qzStageProgress));
  EXPECT_EQ(gLog, (std::vector<String>{"a", "c", "b", "c", "a"}));
  // A disabled subscriber gets nothing; a handled event goes no further.
  gLog.clear();
  c.SetEnabled(false);
  a.Handle = true;
  Send(new TqzPSBuildEvent(nullptr, nullptr, 50, qzStageProgress));
  c.SetEnabled(true);
  Send(new TqzPSBuildEvent(nullptr, nullptr, 50, qzStageProgress));
  EXPECT_EQ(gLog, (std::vector<String>{"a", "a"}));
}

TEST_F(EventTest, ARaisingSubscriberGoesToTheApplicationAndTheOthersStillReceive) {
  TRecorder a("a", {TqzSMStyleListChangedEvent::StaticClass()});
  TRecorder b("b", {TqzSMStyleListChangedEvent::StaticClass()});
  TRecorder c("c", {TqzSMStyleListChangedEvent::StaticClass()});
  b.Raise = true;
  Send(new TqzSMStyleListChangedEvent(nullptr));
  EXPECT_EQ(gLog, (std::vector<String>{"a", "b", "error: b fails", "c"}));
  EXPECT_EQ(b.ActiveEvent(), nullptr);
}

TEST_F(EventTest, SubscribersFreedOrMadeDuringADeliveryAreLeftOut) {
  auto* b = new TRecorder("b", {TqzSMStyleListChangedEvent::StaticClass()});
  std::unique_ptr<TRecorder> late;
  TRecorder a("a", {TqzSMStyleListChangedEvent::StaticClass()});
  a.Also = [&] {
    delete b;
    late = std::make_unique<TRecorder>("late", std::initializer_list<TClass>{TqzSMStyleListChangedEvent::StaticClass()});
  };
  // b registered first, so it has its event before a frees it; a second event skips it.
  Send(new TqzSMStyleListChangedEvent(nullptr));
  EXPECT_EQ(gLog, (std::vector<String>{"b", "a"}));
  a.Also = nullptr;
  gLog.clear();
  Send(new TqzSMStyleListChangedEvent(nullptr));
  EXPECT_EQ(gLog, (std::vector<String>{"a", "late"}));
  EXPECT_EQ(PSEventSystem()->SubscriberCount(), 2);
}

TEST_F(EventTest, EachSubscriberCallsItsHandlersByStage) {
  TObject sender, manager;
  TqzPSBuildReportSubscriber build;
  TqzPSPrintReportSubscriber print;
  TqzPageParamsChangedSubscriber page;
  TqzStyleListChangedSubscriber list;
  TqzHFTextEntriesChangedSubscriber entries;
  TqzHFTextEntryChooseSubscriber choose;
  const int tag = 0;
  auto note = [](const String& s) { gLog.push_back(s); };
  build.SetOnStartGenerateReport(TqzReportLinkNotifyEvent::Function(
      [&](TObject* s, TBaseqzReportLink*) { note(s == &sender ? "build start" : "?"); }, &tag));
  build.SetOnGenerateReportProgress(TqzGenerateReportProgressEvent::Function(
      [&](TObject*, TBaseqzReportLink*, double p) { note("build " + FloatToStr(p)); }, &tag));
  build.SetOnEndGenerateReport(
      TqzReportLinkNotifyEvent::Function([&](TObject*, TBaseqzReportLink*) { note("build end"); }, &tag));
  print.SetOnStartPrint(TqzStartPrintEvent::Function(
      [&](TObject*, TBaseqzReportLink*, int n) { note("print " + IntToStr(n) + " pages"); }, &tag));
  print.SetOnNewPage(
      TqzNewPageEvent::Function([&](TObject*, TBaseqzReportLink*, int i) { note("page " + IntToStr(i)); }, &tag));
  // print's end handler stays unassigned: the event is ignored.
  page.SetOnPageParamsChanged(TqzPageParamsChangedEvent::Function(
      [&](TObject* s, TBaseqzPrintStyle*, TqzPageUpdateCodes codes) {
        note(String(s == &manager ? "manager" : s == &sender ? "sender" : "?") + " codes " + IntToStr(codes));
      },
      &tag));
  list.SetOnStyleListChanged(TqzStyleListChangedEvent::Function([&](TObject*) { note("styles"); }, &tag));
  entries.SetOnHFTextEntriesChanged(TqzHFTextEntriesChangedNotify::Function([&] { note("entries"); }, &tag));
  choose.SetOnHFTextEntryChoose(
      TqzHFTextEntryChooseNotify::Function([&](TObject*, const String& e) { note("chose " + e); }, &tag));

  Send(new TqzPSBuildEvent(&sender, nullptr, 0, qzStageStart));
  Send(new TqzPSBuildEvent(&sender, nullptr, 12.5, qzStageProgress));
  Send(new TqzPSBuildEvent(&sender, nullptr, 100, qzStageEnd));
  Send(new TqzPSBuildEvent(&sender, nullptr, 100, 3));  // another stage fires nothing
  Send(new TBuildOnlyEvent(&sender, nullptr, 0, qzStageEnd));  // a descendant event class is delivered
  Send(new TqzPSPrintEvent(&sender, nullptr, 0, 4, qzStageStart));
  Send(new TqzPSPrintEvent(&sender, nullptr, 2, 4, qzStageProgress));
  Send(new TqzPSPrintEvent(&sender, nullptr, 3, 4, qzStageEnd));
  // The page-parameters subscriber names the style's manager; without one known, the sender.
  Send(new TqzSMPageParamsChangedEvent(&sender, nullptr, 1 | 64));
  static TObject* gManager = nullptr;
  gManager = &manager;
  SetPrintStyleManagerOf([](TBaseqzPrintStyle*) { return gManager; });
  Send(new TqzSMPageParamsChangedEvent(&sender, reinterpret_cast<TBaseqzPrintStyle*>(&sender), 127));
  SetPrintStyleManagerOf(nullptr);
  Send(new TqzSMStyleListChangedEvent(&sender));
  Send(new TqzHFTextEntriesChangedEvent(&sender));
  Send(new TqzHFTextEntryChooseEvent(&sender, "[Page #]"));
  EXPECT_EQ(gLog, (std::vector<String>{"build start", "build 12" + String(1, FormatSettings().DecimalSeparator) + "5",
                                       "build end", "build end", "print 4 pages", "page 2", "sender codes 65",
                                       "manager codes 127", "styles", "entries", "chose [Page #]"}));
}
