// The printing system's texts (English resource strings, fetched through the
// control foundation's text lookup with LoadLocalizedResString).
#pragma once

extern const char* const sqzPSDefaultTray;    // "Default Tray"
extern const char* const sqzPSAutoBin;        // "Auto"
extern const char* const sqzPSEnvelope;       // "Env"
extern const char* const sqzPSPrinterIndexError;  // "Printer index out of range"
extern const char* const sqzPSPt;             // "pt."
extern const char* const sqzPSBold;           // "Bold"
extern const char* const sqzPSItalic;         // "Italic"
extern const char* const sqzPSUnderline;      // "Underline"
extern const char* const sqzPSStrikeOut;      // "StrikeOut"
