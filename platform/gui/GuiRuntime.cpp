// Owns the application object made at start-up.
#include "platform/gui/GuiRuntime.h"

#include <QApplication>
#include <vector>

namespace {
// Destroyed by DoneGuiRuntime only: a program that ends without it leaves the
// object to the end of the process, never to the destructors of statics, which
// would tear Qt down under windows, fonts and pictures that still use it.
QApplication* gApp = nullptr;

std::vector<void (*)()>& EndRoutines() {
  static std::vector<void (*)()> routines;
  return routines;
}
}  // namespace

void InitGuiRuntime(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  // Without any display (a build machine) the offscreen platform stands in.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  gApp = new QApplication(argc, argv);
}

bool GuiRuntimeReady() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void DoneGuiRuntime() {
  std::vector<void (*)()>& routines = EndRoutines();
  while (!routines.empty()) {
    void (*routine)() = routines.back();
    routines.pop_back();
    routine();
  }
  delete gApp;
  gApp = nullptr;
}

void AtGuiRuntimeEnd(void (*Routine)()) {
  if (Routine) EndRoutines().push_back(Routine);
}
