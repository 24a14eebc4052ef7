// The printing system's events and their subscribers: the print style
// manager tells of changes of its style list, of a style's page parameters and
// of its auto-text entries; the component printer tells of the stages of
// building and printing a report. It stands here, below the engine and the
// styles, so that both may send and receive them; the styles and links are
// known to it by name only.
#pragma once

#include "platform/rtl/Classes.h"
#include "printing/base/qzBase.h"

class TBaseqzPrintStyle;
class TBaseqzReportLink;

// The printer page's update codes of a change (bits, see qzPrnPg.h).
using TqzPageUpdateCodes = Byte;

// The stage of a build or print event: 0 starts, 1 progresses, 2 ends; other
// values reach the subscribers and fire none of their handlers.
enum : Byte { qzStageStart = 0, qzStageProgress = 1, qzStageEnd = 2 };

class TqzSMPageParamsChangedEvent : public TqzEvent {
  DECLARE_CLASS(TqzSMPageParamsChangedEvent, TqzEvent)
 public:
  TqzSMPageParamsChangedEvent(TObject* ASender, TBaseqzPrintStyle* APrintStyle, TqzPageUpdateCodes AUpdateCodes)
      : TqzEvent(ASender), PrintStyle(APrintStyle), UpdateCodes(AUpdateCodes) {}
  TBaseqzPrintStyle* PrintStyle;
  TqzPageUpdateCodes UpdateCodes;
};

class TqzSMStyleListChangedEvent : public TqzEvent {
  DECLARE_CLASS(TqzSMStyleListChangedEvent, TqzEvent)
 public:
  explicit TqzSMStyleListChangedEvent(TObject* ASender) : TqzEvent(ASender) {}
};

// The common base of the component printer's events.
class TqzComponentPrinterEvent : public TqzEvent {
  DECLARE_CLASS(TqzComponentPrinterEvent, TqzEvent)
 public:
  using TqzEvent::TqzEvent;
};

class TqzPSPrintEvent : public TqzComponentPrinterEvent {
  DECLARE_CLASS(TqzPSPrintEvent, TqzComponentPrinterEvent)
 public:
  TqzPSPrintEvent(TObject* ASender, TBaseqzReportLink* AReportLink, Integer APageIndex, Integer APageCount, Byte AStage)
      : TqzComponentPrinterEvent(ASender), PageCount(APageCount), PageIndex(APageIndex), ReportLink(AReportLink),
        Stage(AStage) {}
  Integer PageCount;
  Integer PageIndex;
  TBaseqzReportLink* ReportLink;
  Byte Stage;
};

class TqzPSBuildEvent : public TqzComponentPrinterEvent {
  DECLARE_CLASS(TqzPSBuildEvent, TqzComponentPrinterEvent)
 public:
  TqzPSBuildEvent(TObject* ASender, TBaseqzReportLink* AReportLink, double APercentCompleted, Byte AStage)
      : TqzComponentPrinterEvent(ASender), PercentCompleted(APercentCompleted), ReportLink(AReportLink),
        Stage(AStage) {}
  double PercentCompleted;
  TBaseqzReportLink* ReportLink;
  Byte Stage;
};

class TqzHFTextEntriesChangedEvent : public TqzEvent {
  DECLARE_CLASS(TqzHFTextEntriesChangedEvent, TqzEvent)
 public:
  explicit TqzHFTextEntriesChangedEvent(TObject* ASender) : TqzEvent(ASender) {}
};

class TqzHFTextEntryChooseEvent : public TqzEvent {
  DECLARE_CLASS(TqzHFTextEntryChooseEvent, TqzEvent)
 public:
  TqzHFTextEntryChooseEvent(TObject* ASender, const String& AEntry) : TqzEvent(ASender), Entry(AEntry) {}
  String Entry;
};

// --- subscribers ---------------------------------------------------------------------

using TqzStyleListChangedEvent = TEvent<void(TObject* Sender)>;
using TqzPageParamsChangedEvent =
    TEvent<void(TObject* Sender, TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes AUpdateCodes)>;
using TqzReportLinkNotifyEvent = TEvent<void(TObject* Sender, TBaseqzReportLink* AReportLink)>;
using TqzGenerateReportProgressEvent =
    TEvent<void(TObject* Sender, TBaseqzReportLink* AReportLink, double APercentDone)>;
using TqzNewPageEvent = TEvent<void(TObject* Sender, TBaseqzReportLink* AReportLink, int APageIndex)>;
using TqzStartPrintEvent = TEvent<void(TObject* Sender, TBaseqzReportLink* AReportLink, int APageCount)>;
using TqzHFTextEntriesChangedNotify = TEvent<void()>;
using TqzHFTextEntryChooseNotify = TEvent<void(TObject* Sender, const String& AEntry)>;

class TqzStyleListChangedSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzStyleListChangedSubscriber, TqzEventSubscriber)
 public:
  TqzStyleListChangedSubscriber() : TqzEventSubscriber({TqzSMStyleListChangedEvent::StaticClass()}) {}
  const TqzStyleListChangedEvent& OnStyleListChanged() const { return fOnStyleListChanged; }
  void SetOnStyleListChanged(TqzStyleListChangedEvent Value) { fOnStyleListChanged = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;
  virtual void DoStyleListChanged(TObject* Sender);

 private:
  TqzStyleListChangedEvent fOnStyleListChanged;
};

// The style manager a print style belongs to: the styles unit names it at its
// start-up (a print style is not known here); until then the event's sender.
using TqzPrintStyleManagerOf = TObject* (*)(TBaseqzPrintStyle* AStyle);
void SetPrintStyleManagerOf(TqzPrintStyleManagerOf Resolver);

class TqzPageParamsChangedSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzPageParamsChangedSubscriber, TqzEventSubscriber)
 public:
  TqzPageParamsChangedSubscriber() : TqzEventSubscriber({TqzSMPageParamsChangedEvent::StaticClass()}) {}
  const TqzPageParamsChangedEvent& OnPageParamsChanged() const { return fOnPageParamsChanged; }
  void SetOnPageParamsChanged(TqzPageParamsChangedEvent Value) { fOnPageParamsChanged = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;
  virtual void DoPageParamsChanged(TObject* Sender, TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes AUpdateCodes);

 private:
  TqzPageParamsChangedEvent fOnPageParamsChanged;
};

class TqzPSBuildReportSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzPSBuildReportSubscriber, TqzEventSubscriber)
 public:
  TqzPSBuildReportSubscriber() : TqzEventSubscriber({TqzPSBuildEvent::StaticClass()}) {}
  const TqzReportLinkNotifyEvent& OnEndGenerateReport() const { return fOnEndGenerateReport; }
  void SetOnEndGenerateReport(TqzReportLinkNotifyEvent Value) { fOnEndGenerateReport = std::move(Value); }
  const TqzGenerateReportProgressEvent& OnGenerateReportProgress() const { return fOnGenerateReportProgress; }
  void SetOnGenerateReportProgress(TqzGenerateReportProgressEvent Value) {
    fOnGenerateReportProgress = std::move(Value);
  }
  const TqzReportLinkNotifyEvent& OnStartGenerateReport() const { return fOnStartGenerateReport; }
  void SetOnStartGenerateReport(TqzReportLinkNotifyEvent Value) { fOnStartGenerateReport = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;
  virtual void DoEndGenerateReport(TObject* Sender, TBaseqzReportLink* AReportLink);
  virtual void DoGenerateReportProgress(TObject* Sender, TBaseqzReportLink* AReportLink, double APercentDone);
  virtual void DoStartGenerateReport(TObject* Sender, TBaseqzReportLink* AReportLink);

 private:
  TqzReportLinkNotifyEvent fOnEndGenerateReport;
  TqzGenerateReportProgressEvent fOnGenerateReportProgress;
  TqzReportLinkNotifyEvent fOnStartGenerateReport;
};

class TqzPSPrintReportSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzPSPrintReportSubscriber, TqzEventSubscriber)
 public:
  TqzPSPrintReportSubscriber() : TqzEventSubscriber({TqzPSPrintEvent::StaticClass()}) {}
  const TqzReportLinkNotifyEvent& OnEndPrint() const { return fOnEndPrint; }
  void SetOnEndPrint(TqzReportLinkNotifyEvent Value) { fOnEndPrint = std::move(Value); }
  const TqzNewPageEvent& OnNewPage() const { return fOnNewPage; }
  void SetOnNewPage(TqzNewPageEvent Value) { fOnNewPage = std::move(Value); }
  const TqzStartPrintEvent& OnStartPrint() const { return fOnStartPrint; }
  void SetOnStartPrint(TqzStartPrintEvent Value) { fOnStartPrint = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;
  virtual void DoEndPrint(TObject* Sender, TBaseqzReportLink* AReportLink);
  virtual void DoNewPage(TObject* Sender, TBaseqzReportLink* AReportLink, int APageIndex);
  virtual void DoStartPrint(TObject* Sender, TBaseqzReportLink* AReportLink, int APageCount);

 private:
  TqzReportLinkNotifyEvent fOnEndPrint;
  TqzNewPageEvent fOnNewPage;
  TqzStartPrintEvent fOnStartPrint;
};

class TqzHFTextEntriesChangedSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzHFTextEntriesChangedSubscriber, TqzEventSubscriber)
 public:
  TqzHFTextEntriesChangedSubscriber() : TqzEventSubscriber({TqzHFTextEntriesChangedEvent::StaticClass()}) {}
  const TqzHFTextEntriesChangedNotify& OnHFTextEntriesChanged() const { return fOnHFTextEntriesChanged; }
  void SetOnHFTextEntriesChanged(TqzHFTextEntriesChangedNotify Value) { fOnHFTextEntriesChanged = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;

 private:
  TqzHFTextEntriesChangedNotify fOnHFTextEntriesChanged;
};

class TqzHFTextEntryChooseSubscriber : public TqzEventSubscriber {
  DECLARE_CLASS(TqzHFTextEntryChooseSubscriber, TqzEventSubscriber)
 public:
  TqzHFTextEntryChooseSubscriber() : TqzEventSubscriber({TqzHFTextEntryChooseEvent::StaticClass()}) {}
  const TqzHFTextEntryChooseNotify& OnHFTextEntryChoose() const { return fOnHFTextEntryChoose; }
  void SetOnHFTextEntryChoose(TqzHFTextEntryChooseNotify Value) { fOnHFTextEntryChoose = std::move(Value); }

 protected:
  void ReceiveEvent(TqzEvent* Event) override;

 private:
  TqzHFTextEntryChooseNotify fOnHFTextEntryChoose;
};
