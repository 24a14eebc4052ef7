// The print dialog's data: what the component printer hands to the print
// dialog and gets back from it (printer choice aside, which acts on the print
// device at once). Declared here, below the printer and the print styles, so
// that the printer fills it without knowing the dialog.
#pragma once

#include "platform/rtl/Classes.h"

class TqzPrintStyleManager;

// The values a user chooses in the print dialog.
struct TqzPrintDialogData {
  int Copies = 0;
  bool Collate = false;
  TStrings* FileList = nullptr;  // the recently used print files; the caller owns it
  String FileName;
  int MaxRange = 0;   // -1: the page count is unknown, any page list is taken
  int MinRange = 0;
  int PageCount = 0;  // carried through unchanged
  Byte PageNums = 0;    // 0 all pages, 1 even pages, 2 odd pages
  Byte PageRanges = 0;  // 0 all, 1 current page, 2 the pages typed in Pages, 3 selection
  String Pages;
  bool PrintToFile = false;
  TqzPrintStyleManager* StyleManager = nullptr;  // nil hides the style panel
};

// Bits of ButtonsEnabled and ButtonsVisible.
constexpr Byte pdbProperties = 0x01, pdbNetwork = 0x02, pdbPreview = 0x04, pdbPageSetup = 0x08,
               pdbDefineStyles = 0x10, pdbHelp = 0x40;
// Bits of ControlsEnabled and ControlsVisible.
constexpr Byte pdcPrintToFile = 0x01, pdcAll = 0x02, pdcCurrentPage = 0x04, pdcSelection = 0x08,
               pdcPages = 0x10, pdcStylesPanel = 0x20;

// The page setup that the caller runs when no style manager is given: ADone
// comes in True; the two flags may be nil.
using TqzPageSetupEvent =
    TEvent<void(TObject* Sender, bool& ADone, bool* APreviewBtnClicked, bool* APrintBtnClicked)>;

// What ShowPrintDialog takes, and what the printer's events around it hand on.
struct TqzPrintDlgData {
  TqzPrintDialogData DialogData;
  String Title;
  Byte ButtonsEnabled = 0;
  Byte ButtonsVisible = 0;
  Byte ControlsEnabled = 0;
  Byte ControlsVisible = 0;
  TNotifyEvent OnClose;
  TqzPageSetupEvent OnPageSetup;
  TNotifyEvent OnShow;
  bool ValidateOnClose = false;
  bool PreviewBtnClicked = false;  // out: the dialog was left for the preview
};
using TqzPrintDlgDataX = TqzPrintDlgData;
