// Owns the application object made at start-up.
#include "platform/gui/GuiRuntime.h"

#include <QApplication>

#include <memory>

namespace {
std::unique_ptr<QApplication>& Instance() {
  static std::unique_ptr<QApplication> app;
  return app;
}
}  // namespace

void InitGuiRuntime(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  // Without any display (a build machine) the offscreen platform stands in.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  Instance() = std::make_unique<QApplication>(argc, argv);
}

bool GuiRuntimeReady() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void DoneGuiRuntime() { Instance().reset(); }
