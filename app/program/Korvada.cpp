// Korvada's main block: the window layer starts, then the program's units in
// their one ordered list (AddKorvadaUnits); logging stays off unless the
// settings switch it on (SwitchLoggingBySettings); the start-up password is asked unless the settings switch it
// off, the three long-lived forms are made and the message loop runs. When
// the environment's KORVADA_FAKE_PRINTER names a folder, the program prints
// on a fake printer. An exception that reaches the main block shows its
// message and ends the program cleanly.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/KorvadaUnits.h"
#include "app/fFieldInspector.h"
#include "app/fParams.h"
#include "app/fPass.h"
#include "app/fmMain.h"
#include "app/uSettings.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"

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
    AddKorvadaUnits(units);
    try {
      units.Initialize();
      SwitchLoggingBySettings();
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
