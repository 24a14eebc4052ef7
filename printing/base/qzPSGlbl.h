// Unit globals of the printing system that the report links read: the
// default height of a check box in a report (a third of the system check-box
// bitmap's height, set at the unit's start-up) and the help context of the
// link design windows (0: no help button).
#pragma once

extern int qzDefaultCheckHeight;
extern int qzPSLinkDesignWindowHelpContext;

void qzPSGlblInitialization();
void qzPSGlblFinalization();
