// Unit globals of the printing system.
#include "printing/base/qzPSGlbl.h"

#include "platform/gui/Graphics.h"

int qzDefaultCheckHeight = 0;
int qzPSLinkDesignWindowHelpContext = 0;

void qzPSGlblInitialization() {
  // The system's check-box bitmap holds three rows of cells: check box, radio button, three-state box.
  TBitmap boxes;
  boxes.SetHandle(LoadBitmap(nullptr, OBM_CHECKBOXES));
  qzDefaultCheckHeight = boxes.Height() / 3;
}

void qzPSGlblFinalization() {}
