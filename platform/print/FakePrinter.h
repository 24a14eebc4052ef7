// A printer back end for tests: printers as the test describes them, and
// every document kept with its settings and its pages as bitmaps (drawn
// through the vector-device path, as a real printer's pages are).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/print/WinSpool.h"

struct TFakePrinterSpec {
  TPrinterInfo Info;
  TPrinterCaps Caps;
  TDeviceMode Defaults;
};

struct TFakePrintJob {
  String Printer;
  String DocName;
  TDeviceMode Settings;  // as the document started
  std::vector<std::shared_ptr<TBitmap>> Pages;
  bool Ended = false;
  bool Aborted = false;
};

class TFakePrinterBackend final : public TPrinterBackend {
 public:
  // A printer at 100 dpi with a physical offset of 5 pixels, the papers A4,
  // Letter, A5 and a user paper "Endlos 240 x 305" (code 256), the bins
  // "Automatisch" (auto) and "Fach 1" (upper), no copies of its own.
  TFakePrinterSpec& AddPrinter(const String& name, bool isDefault = false, bool network = false);
  void RemovePrinter(const String& name);
  TFakePrinterSpec* Find(const String& name);
  std::vector<TFakePrinterSpec>& Printers() { return fPrinters; }
  const std::vector<TFakePrintJob>& Jobs() const { return fJobs; }
  void ClearJobs() { fJobs.clear(); }
  // How often the printers were listed.
  int EnumCount() const { return fEnumCount; }
  // Runs at every page start (a test may abort the job from there).
  const std::function<void(int page)>& OnStartPage() const { return fOnStartPage; }
  void SetOnStartPage(std::function<void(int page)> Value) { fOnStartPage = std::move(Value); }
  // Non-empty: every page of a document that ends is also written to this
  // folder as "job<n>-page<m>.png" (n and m from 1), for tests that run the
  // program as a process of its own.
  const String& OutputFolder() const { return fOutputFolder; }
  void SetOutputFolder(const String& Value) { fOutputFolder = Value; }

  std::vector<TPrinterInfo> EnumPrinters() override;
  TPrinterCaps Capabilities(const String& printer) override;
  TDeviceMode DefaultSettings(const String& printer) override;
  std::unique_ptr<TPrintDocument> StartDoc(const String& printer, const TDeviceMode& settings,
                                           const TDocInfo& doc) override;

 private:
  class TDocument;
  std::vector<TFakePrinterSpec> fPrinters;
  std::vector<TFakePrintJob> fJobs;
  int fEnumCount = 0;
  std::function<void(int page)> fOnStartPage;
  String fOutputFolder;
};

// The program's switch for tests on a real display: with a folder named
// (the environment's KORVADA_FAKE_PRINTER), the program prints on one fake
// default printer "Testdrucker" whose pages go to that folder. Answers the
// back end installed (the caller keeps it until the printers are done), or
// nullptr when the folder is empty and nothing changed.
std::unique_ptr<TFakePrinterBackend> InstallFakePrinter(const String& outputFolder);
