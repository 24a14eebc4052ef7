// Korvada's main block: the units start in one ordered list (window layer
// first, then pictures, the classic editors, the tree list and its columns,
// the data controller's storage, the printers with the printing system, its
// preview and the report links, the control foundation with the
// page control's tab styles, the logging client, the URL label);
// logging stays off unless the settings switch it on ("Enabled=1" in
// "[Logging]"); the start-up password is asked unless the settings switch it
// off, the three long-lived forms are made and the message loop runs. When
// the environment's KORVADA_FAKE_PRINTER names a folder, the program prints
// on a fake printer. An exception that reaches the main block shows its
// message and ends the program cleanly.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/aurllabl.h"
#include "app/fFieldInspector.h"
#include "app/fParams.h"
#include "app/fPass.h"
#include "app/fmMain.h"
#include "app/uSettings.h"
#include "classic/editors/qzCalc.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzDBEdtr.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzGrDate.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "data/kvDataStorage.h"
#include "logclient/SelvaneLogging.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
#include "platform/jpeg/Jpeg.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "printing/links/qzPSLinkUnits.h"

int main(int argc, char** argv) {
  FormsInitialization(argc, argv);
  // The desktop's answers for the user's name and for opening documents and
  // links; until set, the window layer answers with fixed test values.
  const std::unique_ptr<TSystemNames> names = CreateSystemNames();
  SetSystemNames(names.get());
  const std::unique_ptr<TShellOpener> opener = CreateDesktopShellOpener();
  SetShellOpener(opener.get());
  // Tests on a real display print on a fake printer whose pages land in the
  // folder the environment names (see the README's test notes).
  const char* fakePrinterFolder = std::getenv("KORVADA_FAKE_PRINTER");
  const std::unique_ptr<TFakePrinterBackend> fakePrinter = InstallFakePrinter(fakePrinterFolder ? fakePrinterFolder : "");

  int status = 0;
  {
    TUnitList units;
    units.Add("Jpeg", JpegInitialization, JpegFinalization);
    units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
    units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
    units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
    units.Add("qzExEdtr", qzExEdtrInitialization, qzExEdtrFinalization);
    units.Add("qzCalc", qzCalcInitialization, qzCalcFinalization);
    units.Add("qzGrDate", qzGrDateInitialization, qzGrDateFinalization);
    units.Add("qzDBEdtr", qzDBEdtrInitialization, qzDBEdtrFinalization);
    units.Add("qzTL", qzTLInitialization, qzTLFinalization);
    units.Add("qzTLClms", qzTLClmsInitialization, qzTLClmsFinalization);
    units.Add("kvDataStorage", kvDataStorageInitialization, kvDataStorageFinalization);
    // The printers, the printing system with its preview and the report links.
    AddReportLinkUnits(units);
    AddPageControlUnits(units);
    AddSelvaneLoggingUnits(units);
    units.Add("aurllabl", AurlLablInitialization, AurlLablFinalization);
    try {
      units.Initialize();
      SwitchSelvaneLogging(ReadSetting("Logging", "Enabled", "0") == "1");
      Application->Initialize();
      if (PasswordCheckSwitchedOff() || PasswordCheck()) {
        CreateProgramForms();
        Application->Run();
      }
    } catch (const Exception& e) {
      ShowMessage(e.Message());
      status = 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "korvada: %s\n", e.what());
      status = 1;
    }
    // The forms go before the units they use.
    Application->DestroyComponents();
    fmMainForm = nullptr;
    fmFieldInspector = nullptr;
    fmParams = nullptr;
  }
  if (fakePrinter) SetPrinterBackend(nullptr);
  SetShellOpener(nullptr);
  SetSystemNames(nullptr);
  FormsFinalization();
  DoneGuiRuntime();
  return status;
}
