// The printing system's events and subscribers.
#include "printing/base/qzPSEvnt.h"

IMPLEMENT_CLASS(TqzSMPageParamsChangedEvent)
IMPLEMENT_CLASS(TqzSMStyleListChangedEvent)
IMPLEMENT_CLASS(TqzComponentPrinterEvent)
IMPLEMENT_CLASS(TqzPSPrintEvent)
IMPLEMENT_CLASS(TqzPSBuildEvent)
IMPLEMENT_CLASS(TqzHFTextEntriesChangedEvent)
IMPLEMENT_CLASS(TqzHFTextEntryChooseEvent)
IMPLEMENT_CLASS(TqzStyleListChangedSubscriber)
IMPLEMENT_CLASS(TqzPageParamsChangedSubscriber)
IMPLEMENT_CLASS(TqzPSBuildReportSubscriber)
IMPLEMENT_CLASS(TqzPSPrintReportSubscriber)
IMPLEMENT_CLASS(TqzHFTextEntriesChangedSubscriber)
IMPLEMENT_CLASS(TqzHFTextEntryChooseSubscriber)

void TqzStyleListChangedSubscriber::ReceiveEvent(TqzEvent* Event) {
  if (dynamic_cast<TqzSMStyleListChangedEvent*>(Event)) DoStyleListChanged(Event->Sender());
}

void TqzStyleListChangedSubscriber::DoStyleListChanged(TObject* Sender) {
  if (fOnStyleListChanged) fOnStyleListChanged(Sender);
}

namespace {
TqzPrintStyleManagerOf gManagerOf = nullptr;
}

void SetPrintStyleManagerOf(TqzPrintStyleManagerOf Resolver) { gManagerOf = Resolver; }

void TqzPageParamsChangedSubscriber::ReceiveEvent(TqzEvent* Event) {
  auto* e = dynamic_cast<TqzSMPageParamsChangedEvent*>(Event);
  if (!e) return;
  TObject* manager = gManagerOf && e->PrintStyle ? gManagerOf(e->PrintStyle) : nullptr;
  DoPageParamsChanged(manager ? manager : e->Sender(), e->PrintStyle, e->UpdateCodes);
}

void TqzPageParamsChangedSubscriber::DoPageParamsChanged(TObject* Sender, TBaseqzPrintStyle* AStyle,
                                                         TqzPageUpdateCodes AUpdateCodes) {
  if (fOnPageParamsChanged) fOnPageParamsChanged(Sender, AStyle, AUpdateCodes);
}

void TqzPSBuildReportSubscriber::ReceiveEvent(TqzEvent* Event) {
  auto* e = dynamic_cast<TqzPSBuildEvent*>(Event);
  if (!e) return;
  switch (e->Stage) {
    case qzStageStart: DoStartGenerateReport(e->Sender(), e->ReportLink); break;
    case qzStageProgress: DoGenerateReportProgress(e->Sender(), e->ReportLink, e->PercentCompleted); break;
    case qzStageEnd: DoEndGenerateReport(e->Sender(), e->ReportLink); break;
    default: break;
  }
}

void TqzPSBuildReportSubscriber::DoEndGenerateReport(TObject* Sender, TBaseqzReportLink* AReportLink) {
  if (fOnEndGenerateReport) fOnEndGenerateReport(Sender, AReportLink);
}

void TqzPSBuildReportSubscriber::DoGenerateReportProgress(TObject* Sender, TBaseqzReportLink* AReportLink,
                                                          double APercentDone) {
  if (fOnGenerateReportProgress) fOnGenerateReportProgress(Sender, AReportLink, APercentDone);
}

void TqzPSBuildReportSubscriber::DoStartGenerateReport(TObject* Sender, TBaseqzReportLink* AReportLink) {
  if (fOnStartGenerateReport) fOnStartGenerateReport(Sender, AReportLink);
}

void TqzPSPrintReportSubscriber::ReceiveEvent(TqzEvent* Event) {
  auto* e = dynamic_cast<TqzPSPrintEvent*>(Event);
  if (!e) return;
  switch (e->Stage) {
    case qzStageStart: DoStartPrint(e->Sender(), e->ReportLink, e->PageCount); break;
    case qzStageProgress: DoNewPage(e->Sender(), e->ReportLink, e->PageIndex); break;
    case qzStageEnd: DoEndPrint(e->Sender(), e->ReportLink); break;
    default: break;
  }
}

void TqzPSPrintReportSubscriber::DoEndPrint(TObject* Sender, TBaseqzReportLink* AReportLink) {
  if (fOnEndPrint) fOnEndPrint(Sender, AReportLink);
}

void TqzPSPrintReportSubscriber::DoNewPage(TObject* Sender, TBaseqzReportLink* AReportLink, int APageIndex) {
  if (fOnNewPage) fOnNewPage(Sender, AReportLink, APageIndex);
}

void TqzPSPrintReportSubscriber::DoStartPrint(TObject* Sender, TBaseqzReportLink* AReportLink, int APageCount) {
  if (fOnStartPrint) fOnStartPrint(Sender, AReportLink, APageCount);
}

void TqzHFTextEntriesChangedSubscriber::ReceiveEvent(TqzEvent* Event) {
  if (dynamic_cast<TqzHFTextEntriesChangedEvent*>(Event) && fOnHFTextEntriesChanged) fOnHFTextEntriesChanged();
}

void TqzHFTextEntryChooseSubscriber::ReceiveEvent(TqzEvent* Event) {
  auto* e = dynamic_cast<TqzHFTextEntryChooseEvent*>(Event);
  if (e && fOnHFTextEntryChoose) fOnHFTextEntryChoose(e->Sender(), e->Entry);
}
