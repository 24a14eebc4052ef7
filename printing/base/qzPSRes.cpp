// The printing system's texts.
#include "printing/base/qzPSRes.h"

const char* const sqzPSDefaultTray = "Default Tray";
const char* const sqzPSAutoBin = "Auto";
const char* const sqzPSEnvelope = "Env";
const char* const sqzPSPrinterIndexError = "Printer index out of range";
const char* const sqzPSPt = "pt.";
const char* const sqzPSBold = "Bold";
const char* const sqzPSItalic = "Italic";
const char* const sqzPSUnderline = "Underline";
const char* const sqzPSStrikeOut = "StrikeOut";
