// What the forms of the real-display tests share: colours as the scripts
// compare them (RRGGBB), files written whole or not at all (a script reads
// one as soon as it is there), and the run of a program that shows one form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <type_traits>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

inline String HexColour(COLORREF c) {
  return IntToHex(GetRValue(c), 2) + IntToHex(GetGValue(c), 2) + IntToHex(GetBValue(c), 2);
}

// AWrite(std::ofstream&) fills the file; it appears under its name only when complete.
template <class F>
void WriteWholeFile(const String& APath, F&& AWrite) {
  {
    std::ofstream out(APath + ".part");
    AWrite(out);
  }
  std::rename((APath + ".part").c_str(), APath.c_str());
}

// A text written whole, as above.
inline void WriteWholeText(const String& APath, const String& AText) {
  WriteWholeFile(APath, [&](std::ofstream& out) { out << AText; });
}

// What the tests of a dialog's frame read: its size limits and how much its
// window is larger than its client (geometry.txt, the first time, after
// AGeometryHead), and its window and client sizes (state.txt, every time,
// before AStateTail).
inline void WriteDialogSizes(const String& AFolder, TCustomForm* ADialog, bool& AGeometryWritten,
                             const String& AGeometryHead = String(), const String& AStateTail = String()) {
  if (!AGeometryWritten) {
    WriteWholeText(AFolder + "/geometry.txt",
                   AGeometryHead + "min " + IntToStr(ADialog->Constraints()->MinWidth()) + " " +
                       IntToStr(ADialog->Constraints()->MinHeight()) + "\nnonclient " +
                       IntToStr(ADialog->Width() - ADialog->ClientWidth()) + " " +
                       IntToStr(ADialog->Height() - ADialog->ClientHeight()) + "\n");
    AGeometryWritten = true;
  }
  WriteWholeText(AFolder + "/state.txt", "size " + IntToStr(ADialog->Width()) + " " + IntToStr(ADialog->Height()) +
                                             "\nclient " + IntToStr(ADialog->ClientWidth()) + " " +
                                             IntToStr(ADialog->ClientHeight()) + "\n" + AStateTail);
}

// Starts the units, shows a TForm descendant made with (Application, artifact
// folder) as the main form, lets it write its geometry once it shows, runs
// until it closes and shuts everything down again. ABeforeUnits (artifact
// folder), when given, runs once the window layer is up and before the units
// start; what it answers is kept until everything is shut down.
template <class TMainForm, class TBeforeUnits = std::nullptr_t>
int RunFormProgram(int argc, char** argv, void (*AAddUnits)(TUnitList&), TBeforeUnits ABeforeUnits = nullptr) {
  if (argc < 2) return 2;
  FormsInitialization(argc, argv);
  [[maybe_unused]] auto kept = [&] {
    if constexpr (std::is_same_v<TBeforeUnits, std::nullptr_t>) return nullptr;
    else return ABeforeUnits(String(argv[1]));
  }();
  TUnitList units;
  AAddUnits(units);
  units.Initialize();
  auto* form = new TMainForm(Application, argv[1]);
  Application->SetMainForm(form);
  form->Show();
  Application->ProcessMessages();
  form->WriteGeometry();
  Application->Run();
  // The forms go before the units they use (a control still tracking the
  // mouse would otherwise outlive the tracking the units shut down).
  Application->DestroyComponents();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
