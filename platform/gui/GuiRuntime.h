// Start-up of the window system for programs and test runners: creates the
// one application object Qt needs (a widget application) before any window,
// pixmap or font is made. Later calls find it and do nothing.
#pragma once

// argc and argv must outlive the application object, as Qt keeps them.
void InitGuiRuntime(int& argc, char** argv);
bool GuiRuntimeReady();
// Destroys the application object made by InitGuiRuntime.
void DoneGuiRuntime();
