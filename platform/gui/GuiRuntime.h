// Start-up of the window system for programs and test runners: creates the
// one application object Qt needs (a widget application) before any window,
// pixmap or font is made. Later calls find it and do nothing.
#pragma once

// argc and argv must outlive the application object, as Qt keeps them.
void InitGuiRuntime(int& argc, char** argv);
bool GuiRuntimeReady();
// Destroys the application object made by InitGuiRuntime, after running the
// routines given to AtGuiRuntimeEnd, the last given first.
void DoneGuiRuntime();
// For what lives as long as the window system (a window kept for the whole
// program): Routine frees it while the application object still stands.
void AtGuiRuntimeEnd(void (*Routine)());
