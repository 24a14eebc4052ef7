// Report files: the bytes read as a report (the document part alone and the
// whole report), paginated, the first page drawn, saved and read again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "printing/engine/qzPSCore.h"

// Fontconfig, which Qt asks to match the fonts of the report's texts, keeps
// its pattern caches until the process ends; none of it is reachable from our code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  {
    TBytesStream stream(TBytes(Data, Data + Size));
    delete TBaseqzReportLink::ExtractReportDocument(&stream);
    fuzz::Check(stream.Position() == 0, "the document part is read without moving the stream");
  }
  fuzz::Refusable([&] {
    TBaseqzReportLink link;
    link.LoadReportData(Data, Size);
    const int pages = link.GetPageCount();
    if (pages > 0) {
      TBitmap target(40, 56);
      link.GetRenderer()->RenderPage(target.Canvas(), TRect(0, 0, 40, 56), 0);
    }
    const TBytes saved = link.SaveReportData();
    TBaseqzReportLink again;
    again.LoadReportData(saved.data(), saved.size());
    fuzz::Check(again.GetPageCount() == pages, "a saved report reads again with its pages");
  });
  return 0;
}
